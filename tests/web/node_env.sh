# Sourced by the browser tests and benchmarks: installs Debian's chromium, node and npm if
# missing, and puppeteer-core from tests/web/package-lock.json into a folder outside the
# clone keyed by the lock file, which NODE_PATH then names.
# node and npm may come from elsewhere than Debian (a node of its own that brings npm, with
# which Debian's npm cannot be installed): the commands count, not the packages.
web_missing=()
command -v chromium >/dev/null || web_missing+=(chromium)
command -v node >/dev/null || web_missing+=(nodejs)
command -v npm >/dev/null || web_missing+=(npm)
if [ ${#web_missing[@]} -gt 0 ]; then
  web_sudo=()
  [ "$(id -u)" -eq 0 ] || web_sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${web_sudo[@]}" apt-get install -y -q --no-install-recommends "${web_missing[@]}" >/dev/null
fi
web_modules=${XDG_CACHE_HOME:-$HOME/.cache}/lookout-web/node-$(sha256sum tests/web/package-lock.json | cut -c1-16)
if [ ! -d "$web_modules/node_modules/puppeteer-core" ]; then
  rm -rf "$web_modules.tmp"
  mkdir -p "$web_modules.tmp"
  cp tests/web/package.json tests/web/package-lock.json "$web_modules.tmp/"
  (cd "$web_modules.tmp" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  rm -rf "$web_modules"
  mv "$web_modules.tmp" "$web_modules"
fi
export NODE_PATH=$web_modules/node_modules${NODE_PATH:+:$NODE_PATH}
