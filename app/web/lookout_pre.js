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
  // Counts for tests: flushes asked for, and write-backs finished (each covers all asked
  // for before it started).
  Module.lookoutFlushRequests = 0;
  Module.lookoutFlushes = 0;
  Module.lookoutFlushIdle = function () { return !busy && !again; };
  // One write-back at a time; what is asked for during one goes in the next.
  function writeBack() {
    busy = true;
    FS.syncfs(false, function (err) {
      if (err) console.error('store: ' + err);
      Module.lookoutFlushes++;
      busy = false;
      if (again) { again = false; writeBack(); }
    });
  }
  Module.lookoutFlush = function () {
    Module.lookoutFlushRequests++;
    if (busy) again = true;
    else writeBack();
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.lookoutFlush();
  });
});

// SDL's audio asks the runtime to resume its audio context on the player's first touch,
// click or key (browsers start one suspended until then); this emscripten has no such
// helper of its own.
var autoResumeAudioContext = function (ctx, elements) {
  if (!elements) elements = [document, document.getElementById('canvas')];
  ['keydown', 'mousedown', 'touchstart', 'pointerdown'].forEach(function (event) {
    elements.forEach(function (element) {
      if (!element) return;
      element.addEventListener(event, function () {
        if (ctx && ctx.state === 'suspended') ctx.resume();
      }, { once: true });
    });
  });
};

// SDL's audio calls back into the program through dynCall, which this emscripten leaves
// out of its output unless asked (and the asking needs a "$" that build tools eat).
var dynCall = function (signature, pointer, args) {
  return getWasmTableEntry(pointer).apply(null, args || []);
};
