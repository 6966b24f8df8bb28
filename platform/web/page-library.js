// The page's own entries in emscripten's library of browser calls, replacing the stock ones.
mergeInto(LibraryManager.library, {
  // SDL sizes the drawing buffer by this. Past two buffer pixels per page pixel the 480 x 800
  // game shows nothing more (at 2 it is already drawn at 1.6 of its own size on a phone) while
  // every frame fills a quarter more pixels for each step: on a phone with a ratio of 3 the
  // buffer is kept at 2, and the browser scales the canvas up as it does any image.
  emscripten_get_device_pixel_ratio: function () {
    return Math.min(window.devicePixelRatio || 1, 2);
  },
});
