// Saved progress on the page: the game's SQLite files, copied to IndexedDB and to a journal in
// local storage after every save and put back before the game starts; one tab at a time keeps
// them, a copy is used only when it is whole, and the player is told when progress is not kept.
'use strict';
window.candyStorage = (function () {
  // The game keeps its store in the folder SDL gives it (in memory on a page). Only these files
  // are ever put back: a copy naming any other path is not ours.
  const dataFolder = '/libsdl';
  const storeFolder = '/libsdl/CandyHarvest/candy/';
  const storeFile = storeFolder + 'progress.sqlite';
  const database = 'candy-harvest';
  const filesStore = 'files';
  const journalKey = 'candy-harvest-last-save';
  const generationKey = '#generation';
  const storeKey = '#store';         // which player's store a copy is: made with the store
  const asidePrefix = 'set-aside ';  // IndexedDB keys of a copy kept aside, never put back
  const lockName = 'candy-harvest-progress';
  const largestCopy = 16 << 20;      // the store is a few pages; more is not a copy of it
  const openWaitMs = 3000;           // an IndexedDB that does not answer is not waited for

  let files = null;      // the open IndexedDB database, or null
  let reopening = false;
  let generation = 0;    // of the copy put back, then of the last save written
  let storeId = null;
  let owner = true;      // this tab keeps the progress (the only one that writes)
  let started = false;
  let notKept = '';      // why progress is not being kept, once it is not
  let lostToAnotherTab = false;
  const holding = { journal: true, database: true };
  let writesInFlight = 0;
  let savedWaiters = [];
  let tellGame = null;   // (anotherTab, reason): the game's store stops saving and says why

  // --- what the player reads: a small note above the game, outside its canvas ---
  const notes = {};
  const passingNoteMs = 20000;  // what was set aside at start-up; the rest stays while it holds
  function note(kind, text, link) {
    notes[kind] = { text: text, link: link };
    if (kind === 'aside') {
      setTimeout(function () {
        if (notes.aside && notes.aside.text === text) { delete notes.aside; show(); }
      }, passingNoteMs);
    }
    show();
  }
  function show() {
    let box = document.getElementById('progress-notice');
    if (!box) {
      box = document.createElement('div');
      box.id = 'progress-notice';
      box.setAttribute('role', 'status');
      box.style.cssText = 'position:fixed;left:8px;right:8px;top:calc(8px + env(safe-area-inset-top, 0px));' +
        'z-index:2;padding:6px 10px;border-radius:8px;background:rgba(43,29,58,0.92);color:#f4e9ff;' +
        'font:13px/1.35 "DejaVu Sans",sans-serif;text-align:center;pointer-events:none;';
      document.body.appendChild(box);
    }
    box.textContent = '';
    Object.keys(notes).forEach(function (key) {
      const line = document.createElement('div');
      line.dataset.kind = key;
      line.textContent = notes[key].text;
      if (notes[key].link) {
        const anchor = document.createElement('a');
        anchor.textContent = ' ' + notes[key].link.text;
        anchor.href = notes[key].link.href;
        anchor.style.cssText = 'color:#ffb77a;pointer-events:auto;';
        line.appendChild(anchor);
      }
      box.appendChild(line);
    });
    box.style.display = box.firstChild ? '' : 'none';
  }

  // --- one tab keeps the progress ---
  function claimProgress(done) {
    if (!navigator.locks || !navigator.locks.request) { done(true); return; }
    let answered = false;
    function answer(granted) { if (!answered) { answered = true; done(granted); } }
    try {
      navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
        answer(!!lock);
        // Held for as long as the page lives; the browser lets go when the tab closes.
        return lock ? new Promise(function () {}) : undefined;
      }).catch(function (error) { console.warn('candy: no lock on progress', error); answer(true); });
    } catch (error) {
      console.warn('candy: no lock on progress', error);
      answer(true);
    }
  }

  // A tab that does not keep the progress learns when the one that did has closed.
  function waitForTheOwnerToClose() {
    if (!navigator.locks) return;
    navigator.locks.request(lockName, function () {
      note('owner', 'The other tab has closed.', { text: 'Reload to keep your progress here.', href: location.href });
    }).catch(function () {});
  }

  // --- reading copies ---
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

  function startsWith(bytes, prefix) {
    if (bytes.length < prefix.length) return false;
    for (let i = 0; i < prefix.length; i++) if (bytes[i] !== prefix[i]) return false;
    return true;
  }
  const sqliteHeader = Array.from('SQLite format 3\0', function (c) { return c.charCodeAt(0); });
  const walHeaders = [[0x37, 0x7f, 0x06, 0x82], [0x37, 0x7f, 0x06, 0x83]];
  const rollbackHeader = [0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7];

  // Why these bytes cannot be the file at `path` of the store, or '' when they can.
  function fileProblem(path, bytes) {
    const name = path.substring(storeFolder.length);
    if (name.endsWith('-wal')) {
      return bytes.length === 0 || walHeaders.some(function (h) { return startsWith(bytes, h); }) ? '' : name + ' is not an SQLite log';
    }
    if (name.endsWith('-journal')) return bytes.length === 0 || startsWith(bytes, rollbackHeader) ? '' : name + ' is not an SQLite journal';
    if (path !== storeFile) return '';  // the lock, a damaged store the game set aside
    if (!startsWith(bytes, sqliteHeader)) return 'the store is not an SQLite database';
    let pageSize = (bytes[16] << 8) | bytes[17];
    if (pageSize === 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) !== 0 || bytes.length % pageSize !== 0) {
      return 'the store is cut short (' + bytes.length + ' bytes)';
    }
    return '';
  }

  // Why a copy (generation, store id, { path: bytes }) cannot be put back, or '' when it can.
  function copyProblem(copy) {
    if (!Number.isSafeInteger(copy.generation) || copy.generation < 1) return 'no generation';
    if (copy.store !== undefined && (typeof copy.store !== 'string' || copy.store.length > 64)) return 'no store name';
    const paths = Object.keys(copy.files);
    if (paths.length > 32) return 'too many files';
    let total = 0;
    for (const path of paths) {
      const name = path.startsWith(storeFolder) ? path.substring(storeFolder.length) : '';
      if (!/^[A-Za-z0-9_][A-Za-z0-9._-]{0,127}$/.test(name)) return 'a file outside the game\'s folder';
      const bytes = copy.files[path];
      if (!(bytes instanceof Uint8Array)) return 'a file that is not bytes';
      total += bytes.length;
      if (total > largestCopy) return 'larger than any store';
      const problem = fileProblem(path, bytes);
      if (problem) return problem;
    }
    return copy.files[storeFile] ? '' : 'no store file';
  }

  // The journal as a copy, or null when there is none; { problem, text } when it is not whole.
  function readJournal() {
    let text = null;
    try {
      text = localStorage.getItem(journalKey);
    } catch (error) {
      holding.journal = false;
      console.warn('candy: no local storage', error);
    }
    if (text === null) return null;
    let parsed;
    try {
      parsed = JSON.parse(text);
    } catch (error) {
      return { problem: 'not readable', text: text };
    }
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return { problem: 'not a save', text: text };
    const listed = parsed.files;
    if (!listed || typeof listed !== 'object' || Array.isArray(listed)) return { problem: 'no files', text: text };
    const copy = { generation: parsed.generation, store: parsed.store, files: {}, text: text };
    for (const path of Object.keys(listed)) {
      const encoded = listed[path];
      if (typeof encoded !== 'string' || encoded.length % 4 !== 0 || !/^[A-Za-z0-9+/]*={0,2}$/.test(encoded)) {
        return { problem: 'a file that is not base64', text: text };
      }
      if (encoded.length > largestCopy * 4 / 3) return { problem: 'larger than any store', text: text };
      copy.files[path] = fromBase64(encoded);
    }
    copy.problem = copyProblem(copy);
    return copy;
  }

  // IndexedDB's copy, or null when there is none or no database.
  function readDatabase(done) {
    if (!files) { done(null); return; }
    const stored = {};
    let read;
    try {
      read = files.transaction(filesStore, 'readonly').objectStore(filesStore).openCursor();
    } catch (error) {
      console.error('candy: reading saved progress failed', error);
      done(null);
      return;
    }
    read.onsuccess = function () {
      const cursor = read.result;
      if (cursor) { stored[cursor.key] = cursor.value; cursor.continue(); return; }
      const keys = Object.keys(stored).filter(function (key) { return !key.startsWith(asidePrefix); });
      if (keys.length === 0) { done(null); return; }
      const copy = { generation: stored[generationKey], store: stored[storeKey], files: {}, keys: keys, stored: stored };
      // Copies written before generations were kept start at 1.
      if (copy.generation === undefined) copy.generation = 1;
      keys.forEach(function (key) {
        if (key === generationKey || key === storeKey) return;
        const value = stored[key];
        copy.files[key] = value instanceof ArrayBuffer ? new Uint8Array(value) : value;
      });
      copy.problem = copyProblem(copy);
      done(copy);
    };
    read.onerror = function () {
      console.error('candy: reading saved progress failed', read.error);
      done(null);
    };
  }

  // --- keeping copies aside ---
  function stamp() { return new Date().toISOString().replace(/[:.]/g, '-'); }

  function setJournalAside(journal) {
    const aside = journalKey + ' set aside ' + stamp();
    try {
      localStorage.setItem(aside, journal.text);
      localStorage.removeItem(journalKey);
      console.warn('candy: the last save\'s journal (' + journal.problem + ') is kept aside as "' + aside + '"');
    } catch (error) {
      console.error('candy: the last save\'s journal (' + journal.problem + ') could not be kept aside', error);
    }
  }

  function setDatabaseCopyAside(copy) {
    const prefix = asidePrefix + stamp() + ' ';
    try {
      const store = files.transaction(filesStore, 'readwrite').objectStore(filesStore);
      // Kept as found, value for value.
      copy.keys.forEach(function (key) {
        store.put(copy.stored[key], prefix + key);
        store.delete(key);
      });
      console.warn('candy: the browser\'s copy of the progress (' + copy.problem + ') is kept aside under "' + prefix + '"');
    } catch (error) {
      console.error('candy: the browser\'s copy of the progress could not be kept aside', error);
    }
  }

  // --- start-up: the newest whole copy goes back into the game's folder ---
  function openDatabase(done) {
    let answered = false;
    function answer(database) {
      if (answered) {
        // Too late for start-up; later saves may still use it.
        if (database && !files) watch(database);
        return;
      }
      answered = true;
      if (database) watch(database);
      done();
    }
    setTimeout(function () { if (!answered) console.warn('candy: IndexedDB does not answer'); answer(null); }, openWaitMs);
    let request;
    try {
      request = indexedDB.open(database, 1);
    } catch (error) {
      console.error('candy: no IndexedDB in this browser', error);
      holding.database = false;
      answer(null);
      return;
    }
    request.onupgradeneeded = function () { request.result.createObjectStore(filesStore); };
    request.onsuccess = function () { answer(request.result); };
    request.onerror = request.onblocked = function () {
      console.error('candy: IndexedDB cannot be opened', request.error);
      holding.database = false;
      answer(null);
    };
  }

  // The database may be closed under the game (the site's data cleared, storage evicted).
  function watch(database) {
    files = database;
    holding.database = true;
    database.onclose = function () {
      console.warn('candy: IndexedDB was closed under the game');
      if (files === database) files = null;
      if (owner) writeEverythingAgain();
    };
    database.onversionchange = function () { database.close(); if (files === database) files = null; };
  }

  function putBack(copy) {
    Object.keys(copy.files).forEach(function (path) {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, copy.files[path]);
    });
    generation = copy.generation;
  }

  function describe(where) { return where === 'journal' ? 'the last-save journal' : 'the copy saved in this browser'; }

  function restore(done) {
    const journal = readJournal();
    readDatabase(function (stored) {
      const setAside = [];
      if (stored && stored.problem) { setAside.push(['database', stored]); stored = null; }
      if (journal && !journal.problem && stored && stored.store !== undefined && journal.store !== stored.store) {
        journal.problem = 'another store\'s save';
      }
      if (journal && journal.problem) setAside.push(['journal', journal]);
      const usable = journal && !journal.problem ? journal : null;
      const chosen = usable && (!stored || usable.generation > stored.generation) ? usable : stored;
      // Start-up may have gone on without this (a database answering late): nothing goes back.
      if (started) { console.warn('candy: saved progress came too late to be put back'); return; }
      if (chosen) putBack(chosen);
      storeId = chosen && typeof chosen.store === 'string' ? chosen.store : newStoreId();
      // Only the tab that keeps the progress moves copies; another tab reads and leaves them.
      if (owner) {
        setAside.forEach(function (item) {
          if (item[0] === 'journal') setJournalAside(item[1]); else if (files) setDatabaseCopyAside(item[1]);
        });
      }
      if (setAside.length) {
        const what = setAside.map(function (item) { return describe(item[0]) + ' (' + item[1].problem + ')'; }).join(' and ');
        const from = chosen ? describe(chosen === journal ? 'journal' : 'database') : 'a fresh start';
        note('aside', 'Saved progress that could not be read was kept aside: ' + what + '. You play on from ' + from + '.');
      }
      done();
    });
  }

  function newStoreId() {
    if (window.crypto && crypto.randomUUID) return crypto.randomUUID();
    return String(Date.now()) + '-' + String(Math.random()).substring(2);
  }

  // --- saving ---
  function storeFiles(folder, paths) {
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..' || name.endsWith('-shm')) return;
      const path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) storeFiles(path, paths);
      else paths.push(path);
    });
    return paths;
  }

  // The newest journal's generation and store, when it is another writer's newer copy.
  function newerJournal(target) {
    let text = null;
    try { text = localStorage.getItem(journalKey); } catch (error) { return null; }
    if (text === null) return null;
    try {
      const parsed = JSON.parse(text);
      return parsed && parsed.store === storeId && Number.isSafeInteger(parsed.generation) && parsed.generation >= target ? parsed : null;
    } catch (error) {
      return null;
    }
  }

  function writeJournal(target, contents) {
    if (newerJournal(target)) return 'newer';
    const journal = { generation: target, store: storeId, files: {} };
    Object.keys(contents).forEach(function (path) { journal.files[path] = toBase64(contents[path]); });
    try {
      localStorage.setItem(journalKey, JSON.stringify(journal));
      return 'held';
    } catch (error) {
      console.error('candy: the last save\'s journal was not written', error);
      return 'failed';
    }
  }

  function finished() {
    writesInFlight--;
    if (writesInFlight > 0) return;
    const waiters = savedWaiters;
    savedWaiters = [];
    waiters.forEach(function (resolve) { resolve(); });
  }

  // One transaction: the copy goes in whole, unless the database holds a newer one. A database
  // that went away is opened again once; `done` when the write has ended either way.
  function writeDatabase(target, contents, retried, done) {
    if (!files) {
      if (retried) { holding.database = false; done(); return; }
      reopen(function () { writeDatabase(target, contents, true, done); });
      return;
    }
    let transaction;
    try {
      transaction = files.transaction(filesStore, 'readwrite', { durability: 'strict' });
    } catch (error) {
      console.error('candy: saving progress failed', error);
      files = null;
      writeDatabase(target, contents, retried, done);
      return;
    }
    const store = transaction.objectStore(filesStore);
    const newest = store.get(generationKey);
    newest.onsuccess = function () {
      if (typeof newest.result === 'number' && newest.result >= target) {
        transaction.abort();
        lostOwnership('another tab has saved newer progress');
        return;
      }
      Object.keys(contents).forEach(function (path) { store.put(contents[path], path); });
      store.put(target, generationKey);
      store.put(storeId, storeKey);
      // A file the game no longer has (a damaged store set aside and renamed) goes too.
      const keys = store.getAllKeys();
      keys.onsuccess = function () {
        keys.result.forEach(function (key) {
          if (typeof key === 'string' && (key === generationKey || key === storeKey || key.startsWith(asidePrefix))) return;
          if (!(key in contents)) store.delete(key);
        });
      };
    };
    transaction.oncomplete = function () { holding.database = true; done(); };
    transaction.onerror = transaction.onabort = function (event) {
      if (event) event.preventDefault && event.preventDefault();
      if (transaction.error) {
        console.error('candy: saving progress failed', transaction.error);
        holding.database = false;
      }
      // Called for the error and again for the abort that follows it.
      transaction.onerror = transaction.onabort = null;
      done();
    };
  }

  function reopen(done) {
    if (reopening) { done(); return; }
    reopening = true;
    openDatabase(function () { reopening = false; done(); });
  }

  // After the database went away: everything the game holds goes in again at once.
  function writeEverythingAgain() {
    if (!started || notKept) return;
    reopen(function () { persist(); });
  }

  function settle() {
    if (notKept || !owner) return;
    if (!holding.journal && !holding.database) {
      stopKeeping('this browser\'s storage is full or turned off');
    }
  }

  function stopKeeping(reason, anotherTab) {
    if (notKept) return;
    notKept = reason;
    lostToAnotherTab = !!anotherTab;
    note('kept', 'Your progress is not being saved: ' + reason + '.');
    if (tellGame) tellGame(lostToAnotherTab, reason);
  }

  function lostOwnership(reason) {
    stopKeeping(reason, true);
    owner = false;
  }

  // Called right after every save the game commits. False when progress is not kept.
  function persist() {
    if (!owner || notKept) return false;
    // Until the game has made its store there is nothing to keep.
    if (!FS.analyzePath(storeFile).exists) return true;
    const target = generation + 1;
    const contents = {};
    try {
      storeFiles(dataFolder, []).forEach(function (path) { contents[path] = FS.readFile(path); });
    } catch (error) {
      console.error('candy: the saved files cannot be read', error);
      stopKeeping('the game\'s files cannot be read');
      return false;
    }
    const journal = writeJournal(target, contents);
    if (journal === 'newer') {
      lostOwnership('another tab has saved newer progress');
      return false;
    }
    holding.journal = journal === 'held';
    generation = target;
    writesInFlight++;
    writeDatabase(target, contents, false, function () { settle(); finished(); });
    // Known at once: no journal and a database that could not be opened.
    if (!holding.journal && !files && !reopening) settle();
    return !notKept;
  }

  return Object.freeze({
    // preRun: claims the progress, opens IndexedDB and puts back the newest whole copy; `done`
    // is called whatever the browser's storage does.
    start: function (done) {
      FS.mkdirTree(dataFolder);
      let released = false;
      function release() {
        if (released) return;
        released = true;
        started = true;
        if (!storeId) storeId = newStoreId();
        done();
      }
      setTimeout(function () { if (!released) console.warn('candy: saved progress took too long; starting anyway'); release(); }, 2 * openWaitMs + 1000);
      claimProgress(function (granted) {
        owner = granted;
        if (!owner) {
          note('owner', 'Candy Harvest is open in another tab, which keeps your progress. This tab plays on but saves nothing.');
          waitForTheOwnerToClose();
        }
        openDatabase(function () {
          try {
            restore(release);
          } catch (error) {
            console.error('candy: saved progress could not be put back', error);
            release();
          }
        });
      });
    },
    // Once the game's store is open: `stop(reason)` tells it that saves are not kept.
    connect: function (stop) {
      tellGame = stop;
      if (notKept) stop(lostToAnotherTab, notKept);
      else if (!owner) stop(true, 'another tab of the game keeps the progress');
    },
    persist: persist,
    // Resolves once every save so far is in IndexedDB.
    saved: function () {
      return new Promise(function (resolve) {
        if (writesInFlight === 0) { resolve(); return; }
        savedWaiters.push(resolve);
      });
    },
    // For tests and bug reports.
    status: function () {
      return { owner: owner, kept: !notKept, reason: notKept, generation: generation, journal: holding.journal,
               database: holding.database && !!files };
    },
  });
})();
