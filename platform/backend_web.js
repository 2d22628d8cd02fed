// The web backend's JavaScript half: the canvas, the console's text in the page, and the waits
// in which the program yields to the browser (emscripten's Asyncify). The page (app/web/page.js)
// lays these elements out and passes the keyboard to web_key_down.
mergeInto(LibraryManager.library, {
  $webBackend: {
    context: null,    // the canvas's 2D context
    image: null,      // the canvas's pixels, a view of the program's memory
    keyWake: null,    // ends the wait for a key
    startWake: null,  // ends the wait for a start again
  },

  web_screen_open__deps: ['$webBackend'],
  web_screen_open: function () {
    const canvas = document.getElementById('screen');
    // Desynchronized: the canvas goes to the screen without waiting for the page's own
    // updates, which costs the page a good part of its work per frame. With an alpha channel
    // (every pixel the program draws is opaque all the same) Chromium's software compositor
    // draws the changed part of the canvas in about half the time it takes for an opaque one.
    const context = canvas && canvas.getContext('2d', { desynchronized: true });
    if (!context) return 0;
    webBackend.context = context;
    document.body.dataset.mode = 'graphics';
    return 1;
  },

  web_screen_close: function () {
    document.body.dataset.mode = 'console';
  },

  web_screen_draw__deps: ['$webBackend'],
  web_screen_draw: function (rgba, x, y, w, h) {
    const width = 640;
    const height = 350;
    if (!webBackend.image || webBackend.image.data.byteOffset !== rgba) {
      // The program's memory never grows, so the view stays valid.
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      webBackend.image = new ImageData(pixels, width, height);
    }
    webBackend.context.putImageData(webBackend.image, 0, 0, x, y, w, h);
  },

  web_console_show: function (text, cursorX, cursorY) {
    const rows = UTF8ToString(text).split('\n');
    const pre = document.getElementById('console');
    const before = rows.slice(0, cursorY - 1);
    const row = rows[cursorY - 1].padEnd(cursorX, ' ');
    const after = rows.slice(cursorY);
    const cursor = document.createElement('span');
    cursor.className = 'cursor';
    cursor.textContent = row.charAt(cursorX - 1) || ' ';
    const head = before.concat([row.slice(0, cursorX - 1)]).join('\n');
    const tail = [row.slice(cursorX)].concat(after).join('\n');
    pre.replaceChildren(head, cursor, tail);
  },

  web_wait_key__deps: ['$webBackend'],
  web_wait_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      webBackend.keyWake = wakeUp;
    });
  },

  web_wake_key__deps: ['$webBackend'],
  web_wake_key: function () {
    const wake = webBackend.keyWake;
    if (!wake) return;
    webBackend.keyWake = null;
    // The program goes on after the page's key handler has returned.
    Promise.resolve().then(wake);
  },

  web_wait_start__deps: ['$webBackend'],
  web_wait_start: function (status) {
    return Asyncify.handleSleep(function (wakeUp) {
      webBackend.startWake = wakeUp;
      Module.programEnded(status, function () {
        const wake = webBackend.startWake;
        webBackend.startWake = null;
        if (wake) Promise.resolve().then(wake);
      });
    });
  },
});
