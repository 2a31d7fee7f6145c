// The page's side of the platform layer, run inside the program's module before main: one game
// per browser profile (a second tab waits and says why), the player's store kept in IndexedDB
// (read before the game starts, written after each save), and sound let in by the first touch.
(function () {
  var PERSIST = '/persist';
  var DATA = PERSIST + '/frontline';
  var LOCK = 'frontline-game';
  var LOG_LIMIT = 256 * 1024;

  Module['arguments'] = (Module['arguments'] || []).concat(['--data-dir', DATA]);
  if (typeof Module['preRun'] == 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'] = Module['preRun'] || [];

  function notify(name, arg) {
    if (typeof Module[name] == 'function') Module[name](arg);
  }

  // Calls start once this page is the only one running the game. The Web Locks API holds the
  // lock for the page's whole life and hands it to a waiting page when the holder closes.
  function holdGameLock(start) {
    var locks = typeof navigator != 'undefined' && navigator.locks;
    if (locks && locks.request) {
      var forever = function () { return new Promise(function () {}); };
      locks.request(LOCK, { ifAvailable: true }, function (lock) {
        if (lock) {
          start();
          return forever();
        }
        notify('frontlineOpenElsewhere', true);
        locks.request(LOCK, function () {
          notify('frontlineOpenElsewhere', false);
          start();
          return forever();
        });
      });
      return;
    }
    // Without Web Locks (a page served over plain http to another device): ask the other pages.
    if (typeof BroadcastChannel == 'function') {
      var channel = new BroadcastChannel(LOCK);
      var running = false, waiting = false, answered = false;
      var tryStart = function () {
        answered = false;
        channel.postMessage('who');
        setTimeout(function () {
          if (answered) {
            waiting = true;
            notify('frontlineOpenElsewhere', true);
            return;
          }
          if (waiting) notify('frontlineOpenElsewhere', false);
          waiting = false;
          running = true;
          start();
        }, 250);
      };
      channel.onmessage = function (e) {
        if (e.data == 'who' && running) channel.postMessage('here');
        else if (e.data == 'here') answered = true;
        else if (e.data == 'gone' && waiting) tryStart();
      };
      addEventListener('pagehide', function () { if (running) channel.postMessage('gone'); });
      tryStart();
      return;
    }
    start();
  }

  Module['preRun'].push(function () {
    addRunDependency('frontline-store');
    holdGameLock(function () {
      FS.mkdir(PERSIST);
      FS.mount(IDBFS, {}, PERSIST);
      FS.syncfs(true, function (err) {
        if (err) console.warn('frontline: the saved game could not be read from the browser (' + err + ')');
        try { FS.mkdir(DATA); } catch (e) { /* there already */ }
        try {
          if (FS.stat(DATA + '/frontline.log').size > LOG_LIMIT) FS.unlink(DATA + '/frontline.log');
        } catch (e) { /* no log yet */ }
        removeRunDependency('frontline-store');
      });
    });
  });

  // The packed assets keep frames that are the same only once (tools/web/pack_assets.py): the
  // others become links before the game looks for them, once every file has arrived (the
  // runtime's list of start-up calls exists only from its pre-run on).
  Module['preRun'].push(function () { addOnInit(linkAliases); });
  function linkAliases() {
    var list;
    try {
      list = JSON.parse(FS.readFile('/assets/aliases.json', { encoding: 'utf8' }));
    } catch (e) {
      return;  // none packed
    }
    Object.keys(list).forEach(function (path) {
      var link = '/assets/' + path;
      FS.mkdirTree(link.substring(0, link.lastIndexOf('/')));
      FS.symlink('/assets/' + list[path], link);
    });
  }

  // A page that is going away runs no more callbacks: a save made then (the game saves when it
  // is hidden) is written in the same turn, each file of the folder put into IDBFS's own
  // database as IDBFS itself stores it, in one transaction committed at once.
  var leaving = false;
  if (typeof addEventListener == 'function') {
    // Registered before the game's own listener, so this runs first.
    addEventListener('pagehide', function () { leaving = true; }, true);
    addEventListener('pageshow', function () { leaving = false; }, true);
  }
  function writeNow() {
    var db = IDBFS.dbs[PERSIST];
    if (!db) return;
    var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    var paths = [DATA].concat(FS.readdir(DATA).filter(function (n) { return n != '.' && n != '..'; })
      .map(function (n) { return DATA + '/' + n; }));
    paths.forEach(function (path) {
      IDBFS.loadLocalEntry(path, function (err, entry) {
        if (!err) IDBFS.storeRemoteEntry(store, path, entry, function () {});
      });
    });
    if (tx.commit) tx.commit();
  }

  // Called by the store after each flush: the folder is copied to IndexedDB (one transaction).
  // Saves that come while one is under way run after it.
  var syncing = false, again = false;
  Module['frontlineSyncStore'] = function () {
    if (leaving || (typeof document != 'undefined' && document.visibilityState == 'hidden')) {
      try {
        writeNow();
      } catch (e) {
        console.error('frontline: the game could not be saved in the browser (' + e + ')');
      }
    }
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('frontline: the game could not be saved in the browser (' + err + ')');
      notify('frontlineSaved', !err);
      if (again) {
        again = false;
        Module['frontlineSyncStore']();
      }
    });
  };

  // The scene as tests and the console see it (see frontline_find in the web driver).
  Module['frontlineFind'] = function (path) {
    return JSON.parse(ccall('frontline_find', 'string', ['string'], [path]));
  };
  Module['frontlineFrameCount'] = function () {
    return ccall('frontline_frame_count', 'number', [], []);
  };
  Module['frontlineWorldToScreen'] = function (x, y) {
    return JSON.parse(ccall('frontline_world_to_screen', 'string', ['number', 'number'], [x, y]));
  };

  // Browsers keep sound off until a touch, click or key; the mixer's context is resumed then.
  var resumeAudio = function () {
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (ctx && ctx.state != 'running' && ctx.resume) ctx.resume();
  };
  if (typeof addEventListener == 'function') {
    ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
      addEventListener(type, resumeAudio, true);
    });
  }
})();
