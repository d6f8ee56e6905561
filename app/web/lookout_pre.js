// Runs before the program: the store's folder lives in the page's IndexedDB, read in
// before main() starts and written back after every frame that wrote to it and when the
// page is hidden (a closed tab or a phone's app switch).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = '/home/web_user/.local/share/lookout';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('lookout-store');
  FS.syncfs(true, function (err) {
    if (err) console.error('store: ' + err);
    removeRunDependency('lookout-store');
  });
  var busy = false, again = false;
  Module.lookoutFlush = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      if (err) console.error('store: ' + err);
      busy = false;
      Module.lookoutFlushes = (Module.lookoutFlushes || 0) + 1;
      if (again) { again = false; Module.lookoutFlush(); }
    });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.lookoutFlush();
  });
});
