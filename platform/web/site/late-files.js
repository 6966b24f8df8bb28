// The game's data that follows it: the sounds come after what the menu's loading panel draws
// (candy.data), while that panel shows. Until they are in, each sound file holds only the four
// bytes that say it is Ogg: the game checks that its files are there, and the sound device,
// the only reader of a sound's contents, is opened once they have arrived.
'use strict';
(function () {
  const listingFile = 'candy-late.json';
  const oggMagic = new Uint8Array([0x4f, 0x67, 0x67, 0x53]);
  let arrived = false;
  // Asked by the game once a frame until it answers true.
  Module.candyLateFilesArrived = function () { return arrived; };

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
      });
  }

  Module.preRun.push(function () {
    // The game starts once the stand-ins are there; the files themselves follow as it runs
    // (preRun comes once WebAssembly is ready, so they do not slow the game's first download).
    Module.addRunDependency('late-files');
    listing.then(function (index) {
      putStandIns(index);
      Module.removeRunDependency('late-files');
      return fetchFiles(index).catch(function (error) {
        console.error('candy: the sounds did not arrive, the game plays silently', error);
      });
    }, function (error) {
      // The game names the first missing file and stops: there is nothing to play it with.
      console.error('candy: no list of the files that follow the game', error);
      Module.removeRunDependency('late-files');
    });
  });
})();
