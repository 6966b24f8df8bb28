// The page around the game: start-up arguments from the address, saved progress in IndexedDB,
// the back gesture, the hidden page, the quiet quit screen and window.candy for scripts.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');

  // ?seed=S, ?level=N and ?unlock-all, as on the command line.
  function argumentsFromAddress() {
    const query = new URLSearchParams(location.search);
    const args = ['--assets', '/assets'];
    if (query.has('seed')) args.push('--seed', query.get('seed'));
    if (query.has('level')) args.push('--level', query.get('level'));
    if (query.has('unlock-all')) args.push('--unlock-all');
    return args;
  }

  // Progress is the game's own SQLite file, in the folder SDL gives the game (in memory), and
  // a copy of that folder's files in IndexedDB: read back before the game starts, written in
  // one transaction whenever the game has committed a save, so a save lasts from that moment.
  // The SQLite shared-memory index is not kept: SQLite rebuilds it from the log.
  // A page closed right after a save would have its IndexedDB transaction aborted, so each save
  // is also written at once, synchronously, to a journal in local storage; both carry a
  // generation, and the newer of the two is put back at the next start.
  const dataFolder = '/libsdl';
  const database = 'candy-harvest';
  const filesStore = 'files';
  let files = null;  // the open IndexedDB database
  const journalKey = 'candy-harvest-last-save';
  const generationKey = '#generation';
  let writesInFlight = 0;
  let savedWaiters = [];

  function openFiles(done) {
    const request = indexedDB.open(database, 1);
    request.onupgradeneeded = function () { request.result.createObjectStore(filesStore); };
    request.onsuccess = function () { files = request.result; done(); };
    request.onerror = function () { console.error('candy: no saved progress in this browser', request.error); done(); };
  }

  function writeBack(path, bytes) {
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
  }

  function readJournal() {
    try {
      const journal = JSON.parse(localStorage.getItem(journalKey) || 'null');
      return journal && typeof journal.generation === 'number' ? journal : null;
    } catch (error) {
      console.error('candy: the last save\'s journal is unreadable', error);
      return null;
    }
  }

  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function toBase64(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary);
  }

  // Puts back the newer of IndexedDB's copy and the journal.
  function restoreFiles(done) {
    const journal = readJournal();
    function restoreJournal() {
      Object.keys(journal.files).forEach(function (path) { writeBack(path, fromBase64(journal.files[path])); });
      generation = journal.generation;
      done();
    }
    if (!files) { if (journal) restoreJournal(); else done(); return; }
    const stored = {};
    const read = files.transaction(filesStore, 'readonly').objectStore(filesStore).openCursor();
    read.onsuccess = function () {
      const cursor = read.result;
      if (cursor) { stored[cursor.key] = cursor.value; cursor.continue(); return; }
      const storedGeneration = typeof stored[generationKey] === 'number' ? stored[generationKey] : 0;
      if (journal && journal.generation > storedGeneration) { restoreJournal(); return; }
      generation = storedGeneration;
      Object.keys(stored).forEach(function (path) { if (path !== generationKey) writeBack(path, stored[path]); });
      done();
    };
    read.onerror = function () {
      console.error('candy: reading saved progress failed', read.error);
      if (journal) restoreJournal(); else done();
    };
  }

  let generation = 0;  // of the last save put back or written
  function storeFiles(folder, paths) {
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..' || name.endsWith('-shm')) return;
      const path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) storeFiles(path, paths);
      else paths.push(path);
    });
    return paths;
  }

  function writeJournal(kept) {
    const journal = { generation: generation, files: {} };
    kept.forEach(function (path) { journal.files[path] = toBase64(FS.readFile(path)); });
    try {
      localStorage.setItem(journalKey, JSON.stringify(journal));
    } catch (error) {
      console.error('candy: the last save\'s journal was not written', error);
    }
  }

  function persist() {
    generation++;
    const kept = storeFiles(dataFolder, []);
    writeJournal(kept);
    if (!files) return;
    const transaction = files.transaction(filesStore, 'readwrite', { durability: 'strict' });
    const store = transaction.objectStore(filesStore);
    kept.forEach(function (path) { store.put(FS.readFile(path), path); });
    store.put(generation, generationKey);
    // A file the game no longer has (a damaged store set aside and renamed) goes too.
    const keys = store.getAllKeys();
    keys.onsuccess = function () {
      keys.result.forEach(function (path) { if (path !== generationKey && kept.indexOf(path) < 0) store.delete(path); });
    };
    writesInFlight++;
    function finished() {
      writesInFlight--;
      if (writesInFlight > 0) return;
      const waiters = savedWaiters;
      savedWaiters = [];
      waiters.forEach(function (resolve) { resolve(); });
    }
    transaction.oncomplete = finished;
    transaction.onerror = transaction.onabort = function () {
      console.error('candy: saving progress failed', transaction.error);
      finished();
    };
  }

  let running = false;         // the game's code is loaded and may be called
  let firstPictureMs = null;   // when the first picture was on screen, on the page's clock

  function notePicture(text) {
    if (firstPictureMs === null && String(text).indexOf('start-up: first frame') === 0) firstPictureMs = performance.now();
  }

  window.Module = {
    canvas: canvas,
    arguments: argumentsFromAddress(),
    preRun: [function () {
      FS.mkdirTree(dataFolder);
      Module.addRunDependency('saved-progress');
      openFiles(function () {
        restoreFiles(function () { Module.removeRunDependency('saved-progress'); });
      });
    }],
    print: function (text) { notePicture(text); console.log(text); },
    printErr: function (text) { notePicture(text); console.warn(text); },
    onRuntimeInitialized: function () { running = true; },
    candyPersist: persist,
    // A saved picture: to the share sheet where the browser shares files, else downloaded.
    candyDeliverPicture: function (path) {
      const name = path.substring(path.lastIndexOf('/') + 1);
      const file = new File([FS.readFile(path)], name, { type: 'image/png' });
      if (navigator.canShare && navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file], title: 'Candy Harvest' }).catch(function (error) {
          console.warn('candy: not shared', error);
        });
        return 1;
      }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(file);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
      return 2;
    },
    candyQuit: function () {
      canvas.style.display = 'none';
      document.getElementById('quit').style.display = 'flex';
      pauseSound();
    },
  };

  document.getElementById('again').addEventListener('click', function () { location.reload(); });

  // The phone's back gesture and the browser's back button: one entry of history is kept in
  // hand, so going back stays on the page and becomes the game's back key.
  history.replaceState({ candy: 'base' }, '');
  history.pushState({ candy: 'game' }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ candy: 'game' }, '');
    if (running) Module._candy_back();
  });

  // While the page is hidden the game does not run and no sound plays.
  // SDL keeps its audio context on the module object.
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  function pauseSound() { const context = audioContext(); if (context && context.state === 'running') context.suspend(); }
  function resumeSound() { const context = audioContext(); if (context && context.state === 'suspended') context.resume(); }
  document.addEventListener('visibilitychange', function () {
    if (!Module.pauseMainLoop) return;
    if (document.hidden) {
      Module.pauseMainLoop();
      pauseSound();
    } else {
      Module.resumeMainLoop();
      resumeSound();
    }
  });
  // Sound may start only after a touch: the first one wakes it. A finger counts as the
  // player's own act when it lifts (touchend), not when it lands.
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (name) {
    window.addEventListener(name, resumeSound, { capture: true, passive: true });
  });
  // No page zoom or scroll, whatever the browser would make of a gesture.
  ['gesturestart', 'dblclick'].forEach(function (name) {
    document.addEventListener(name, function (event) { event.preventDefault(); }, { passive: false });
  });
  document.addEventListener('touchmove', function (event) { event.preventDefault(); }, { passive: false });

  // For scripts, tests and bug reports: the same state as the command line's --dump.
  window.candy = Object.freeze({
    state: function () { return running ? UTF8ToString(Module._candy_state()) : null; },
    // The last round's record (JSON text, as candy --record writes it), or null before any.
    lastRound: function () {
      if (!running) return null;
      const text = UTF8ToString(Module._candy_last_round());
      return text === 'null' ? null : text;
    },
    // Milliseconds from navigation to the first picture on screen, or null before it.
    firstPictureMs: function () { return firstPictureMs; },
    // [x, y] on the 480 x 800 canvas of the button a tap would press now, or null.
    buttonCentre: function (name) {
      return running ? JSON.parse(UTF8ToString(ccall('candy_button_centre', 'number', ['string'], [name]))) : null;
    },
    // [x, y] on the canvas of a board cell in a round (row 0 at the bottom), or null.
    cellCentre: function (row, col) {
      return running ? JSON.parse(UTF8ToString(Module._candy_cell_centre(row, col))) : null;
    },
    // Resolves once every save so far is in IndexedDB.
    saved: function () {
      return new Promise(function (resolve) {
        if (writesInFlight === 0) { resolve(); return; }
        savedWaiters.push(resolve);
      });
    },
  });

  // The offline copy is taken once every file of the site is in (loading.js says when), so
  // that the worker's copy is not a second download beside the page's own.
  function keepOfflineCopy() {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      message.textContent = '';
      console.warn('candy: no offline copy', error);
    });
  }
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('candy-files-complete', keepOfflineCopy, { once: true });
  }
})();
