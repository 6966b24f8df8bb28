// The order in which the page's files come: the loading panel's picture first, on screen at
// once; then the game (candy.js, its WebAssembly, compiled as it streams, and candy.data, what
// the loading panel draws); then the files that follow, the sounds, while that panel shows.
// Until the sounds are in, each sound file holds only the four bytes that say it is Ogg: the
// game checks that its files are there, and the sound device, the only reader of a sound's
// contents, is opened once they have arrived (and the page was touched).
'use strict';
(function () {
  const listingFile = 'candy-late.json';
  const oggMagic = new Uint8Array([0x4f, 0x67, 0x67, 0x53]);
  let arrived = false;
  let touched = false;
  let soundOpened = false;

  // The sound device opens (decoding the sounds) once they are in and the player has touched
  // the page, as a browser lets sound start only then: not before, where it would only hold
  // up the loading panel's frames.
  function openSoundWhenReady() {
    if (soundOpened || !arrived || !touched || !Module.calledRun) return;
    soundOpened = true;
    Module._candy_open_sound();
  }
  function noteTouch() {
    touched = true;
    openSoundWhenReady();
  }
  // A finger counts as the player's own act when it lifts (touchend), not when it lands.
  ['touchend', 'mousedown', 'keydown'].forEach(function (name) {
    window.addEventListener(name, noteTouch, { capture: true, passive: true });
  });

  // The game's downloads wait until the picture is on screen, so that they do not share the
  // network with it. A browser that reports its largest paint says when (the picture is the
  // page's largest); elsewhere the picture has been drawn by the frame after the one it was
  // decoded for. A hidden page draws nothing: it starts the game after a short wait instead.
  let gameAsked = false;
  function loadGame() {
    if (gameAsked) return;
    gameAsked = true;
    ['candy.wasm', 'candy.data'].forEach(function (file) {
      const link = document.createElement('link');
      link.rel = 'preload';
      link.as = 'fetch';
      link.crossOrigin = 'anonymous';
      link.href = file;
      document.head.appendChild(link);
    });
    const script = document.createElement('script');
    script.src = 'candy.js';
    document.body.appendChild(script);
  }
  const picture = document.getElementById('first-picture');
  const paints = window.PerformanceObserver && PerformanceObserver.supportedEntryTypes || [];
  if (picture && paints.indexOf('largest-contentful-paint') >= 0) {
    new PerformanceObserver(function (list, observer) {
      if (!list.getEntries().some(function (entry) { return entry.element === picture; })) return;
      observer.disconnect();
      loadGame();
    }).observe({ type: 'largest-contentful-paint', buffered: true });
  } else if (picture && picture.decode) {
    picture.decode().then(function () {
      requestAnimationFrame(function () { setTimeout(loadGame, 0); });
    }, loadGame);
  }
  setTimeout(loadGame, picture && !picture.complete ? 3000 : 1000);

  function checked(response) {
    if (!response.ok) throw new Error(response.url + ': ' + response.status);
    return response;
  }
  // With the page, beside candy.js and the game's first data: it is small.
  const listing = fetch(listingFile).then(checked).then(function (response) { return response.json(); });

  function putStandIns(index) {
    index.files.forEach(function (file) {
      FS.mkdirTree(file.path.substring(0, file.path.lastIndexOf('/')));
      FS.writeFile(file.path, oggMagic);
    });
  }

  function fetchFiles(index) {
    return fetch(index.data).then(checked).then(function (response) { return response.arrayBuffer(); })
      .then(function (buffer) {
        if (buffer.byteLength !== index.size) throw new Error(index.data + ': ' + buffer.byteLength + ' bytes, not ' + index.size);
        index.files.forEach(function (file) { FS.writeFile(file.path, new Uint8Array(buffer, file.start, file.size)); });
        arrived = true;
        window.dispatchEvent(new Event('candy-files-complete'));
        openSoundWhenReady();
      });
  }

  Module.preRun.push(function () {
    // The game starts once the stand-ins are there.
    Module.addRunDependency('late-files');
    listing.then(function (index) {
      putStandIns(index);
      Module.removeRunDependency('late-files');
    }, function (error) {
      // The game names the first missing file and stops: there is nothing to play it with.
      console.error('candy: no list of the files that follow the game', error);
      Module.removeRunDependency('late-files');
    });
  });
  // The files themselves follow once the game runs, so that they take nothing from its first
  // download; a timer set from the game's start keeps them after it for whatever measures the
  // page's loading too.
  (Module.postRun = Module.postRun || []).push(function () {
    setTimeout(function () {
      listing.then(fetchFiles).catch(function (error) {
        console.error('candy: the sounds did not arrive, the game plays silently', error);
      });
    }, 0);
  });
})();
