// The page around the game (the WebAssembly build of the desktop
// executable): its arguments from the page's address, its storage, the
// host app's pages, pictures and sharing, the page's back, and the figures
// the tests and the bench read (window.mbPage).
//
// Address parameters:
//   script=NAME        play scripts/NAME (the project's tests/scripts) as
//                      the desktop's --script does
//   window=WxH         the game's canvas (default 540x816, times the
//                      screen's pixel ratio as on a high-density desktop)
//   headless=1         draw into memory, as the desktop's --headless
//   frames=N, monkey=SEED, events=N, quiet=1   as on the desktop (a script
//                      and the monkey play headless, as fast as they can)
'use strict';
(function () {
  const Module = (window.Module = window.Module || {});
  const params = new URLSearchParams(location.search);
  const page = (window.mbPage = {
    lines: [],           // every line the game printed
    times: [],           // when each was printed (ms, the page's clock)
    frames: 0,           // frames run by the page's loop
    frameMs: 0,          // the engine's time in them (pump, frame, present)
    firstFrameAt: null,  // ms after the page started loading
    storage: 'pending',  // 'ok', 'refused' or 'read-only' once known
    saved: 0,            // copies into the browser's storage finished
    downloads: [],       // names of the pictures handed to the browser
    ended: false,
  });

  function line(text) {
    page.lines.push(text);
    page.times.push(performance.now());
    console.log(text);
  }

  const args = ['--data-dir', '/data', '--content', '/content'];
  for (const name of ['window', 'frames', 'monkey', 'events']) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  }
  for (const name of ['headless', 'quiet']) {
    if (params.has(name)) args.push('--' + name);
  }
  // A script plays headless, as on the desktop: its frames run back to back,
  // not on the browser's animation frames, and nothing need be shown.
  const script = params.get('script');
  if (script !== null) {
    if (!/^[\w.-]+$/.test(script)) {
      line('page: "' + script + '" is no script name (letters, digits, . _ -)');
    } else {
      args.push('--script', '/scripts/' + script);
      if (!args.includes('--headless')) args.push('--headless');
    }
  }

  // The monkey too: its events are played as fast as the frames can go.
  if (params.has('monkey') && !args.includes('--headless')) args.push('--headless');

  // The host app's pages; a site serving the game sets its own
  // (Module.hostPages, before this file).
  const hostPages = Module.hostPages || { more: 'more.html', rate: 'rate.html' };

  function fs() { return Module.FS || window.FS; }

  // The game's progress lives in /data: in the page's memory, copied from
  // the browser's storage (IndexedDB) before the game starts and back into
  // it after each settings write. One tab holds the storage at a time (the
  // browser's lock named below, which the game's settings store asks about
  // as its folder lock); another tab says so in one line and plays without
  // saving, so it can never write older progress over the first one's. Storage refused (a private window, a full quota): one line, and
  // the game plays on with what it has.
  let saving = false, again = false;
  function refused(why) {
    if (page.storage !== 'refused') line('page: the browser refused its storage (' + why + '): progress lasts until the tab closes');
    page.storage = 'refused';
  }
  Module.flushStorage = function () {
    if (page.storage !== 'ok') return;
    if (saving) { again = true; return; }
    saving = true;
    try {
      fs().syncfs(false, function (err) {
        saving = false;
        if (err) refused(err.message || String(err));
        else page.saved++;
        if (again) { again = false; Module.flushStorage(); }
      });
    } catch (e) {
      saving = false;
      refused(e.message || String(e));
    }
  };
  function loadStorage(done) {
    const FS = fs();
    FS.mkdir('/data');
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(window.IDBFS || Module.IDBFS, {}, '/data');
      FS.syncfs(true, function (err) {
        if (err) refused(err.message || String(err));
        done();
      });
    } catch (e) {
      refused(e.message || String(e));
      done();
    }
  }
  function holdStorage(done) {
    if (!navigator.locks) { done(null); return; }
    navigator.locks.request('mombaby-data', { ifAvailable: true }, function (lock) {
      done(lock !== null);
      // Held while the tab lives.
      return lock ? new Promise(function () {}) : undefined;
    }).catch(function () { done(null); });
  }

  function fetchScript(done) {
    fetch('scripts/' + script).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.text();
    }).then(function (text) {
      const FS = fs();
      try { FS.mkdir('/scripts'); } catch (e) { /* there already */ }
      FS.writeFile('/scripts/' + script, text);
    }).catch(function (e) {
      line('page: cannot fetch the script "' + script + '": ' + e.message);
    }).then(done);
  }

  // A picture the game wrote, handed to the browser as a download.
  function download(path) {
    let bytes;
    try { bytes = fs().readFile(path); } catch (e) {
      line('page: the picture "' + path + '" is not there to download');
      return;
    }
    const name = path.split('/').pop();
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
    page.downloads.push(name);
    line('page: downloaded ' + name);
  }
  function share(path) {
    let file = null;
    try {
      file = new File([fs().readFile(path)], path.split('/').pop(), { type: 'image/png' });
    } catch (e) { /* the download below says so */ }
    if (file && navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: document.title }).then(function () {
        line('page: shared ' + file.name);
      }, function (e) {
        line('page: sharing ' + file.name + ' ended: ' + e.name);
      });
      return;
    }
    download(path);
  }
  function openPage(url) {
    if (!window.open(url, '_blank')) line('page: the browser blocked the new tab for ' + url);
  }
  Module.hostCall = function (method, picture) {
    switch (method) {
      case 'onMore': openPage(hostPages.more); break;
      case 'showCommon':
      case 'onCommon': openPage(hostPages.rate); break;
      case 'savePrintScreen': download(picture); break;
      case 'sendEmailPrintScreen': share(picture); break;
      default: break;  // adverts, reward videos, the exit dialog: none here
    }
  };

  Module.onFrame = function (n, ms) {
    page.frames = n;
    page.frameMs += ms;
    if (n === 1) page.firstFrameAt = performance.now();
  };
  Module.onGameEnd = function () {
    page.ended = true;
    line('page: the game ended');
  };

  // The page's back is the back key: one history step is kept in hand and
  // put back each time it is used.
  history.pushState({ game: true }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ game: true }, '');
    if (Module._mbPressBack) Module._mbPressBack();
  });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Browsers let sound start only from a touch, a click or a key (the end of
  // a touch, not its start): the page's sound, held back until then, starts
  // with the first one.
  function startSound() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended' && !document.hidden) {
      sdl.audioContext.resume().catch(function () { /* the next touch tries again */ });
    }
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown']) {
    document.addEventListener(type, startSound, { capture: true, passive: true });
  }

  Object.assign(Module, {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: line,
    printErr: line,
    hostPages: hostPages,
    preRun: [function () {
      // The page is the display: SDL's browser video driver, named as a
      // desktop names its own.
      if (typeof ENV === 'object' && !args.includes('--headless')) ENV.SDL_VIDEODRIVER = 'emscripten';
      Module.addRunDependency('storage');
      holdStorage(function (held) {
        loadStorage(function () {
          // The game asks for this (its settings store's folder lock) and
          // says in one line that it plays without saving.
          Module.storageHeld = held;
          if (held === false && page.storage === 'pending') page.storage = 'read-only';
          if (page.storage === 'pending') page.storage = 'ok';
          Module.removeRunDependency('storage');
        });
      });
      if (script !== null && args.includes('--script')) {
        Module.addRunDependency('script');
        fetchScript(function () { Module.removeRunDependency('script'); });
      }
    }],
  });
})();
