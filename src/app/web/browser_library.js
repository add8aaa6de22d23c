// The program's calls into its page (declared in browser_bridge.h and fetch_transport.cpp).
mergeInto(LibraryManager.library, {
  bimbop_page_first_frame: function() {
    Module.firstFrame();
  },
  bimbop_page_show_keyboard: function(show) {
    Module.showKeyboard(show !== 0);
  },
  // SDL's audio calls these helpers of emscripten's, which only its own SDL port links in.
  bimbop_page_persist__deps: ['$autoResumeAudioContext', '$dynCall'],
  bimbop_page_persist: function() {
    Module.persist();
  },
  // The browser's URL parser judges an upload endpoint (browser_url.cpp).
  bimbop_page_url_verdict: function(text) {
    let url;
    try {
      url = new URL(UTF8ToString(text));
    } catch (error) {
      return 1;
    }
    if (url.protocol === 'https:') return 0;
    if (url.protocol !== 'http:') return 2;
    const host = url.hostname;
    return host === 'localhost' || host === '[::1]' || /^127\.\d+\.\d+\.\d+$/.test(host) ? 0 : 3;
  },
  // Called on the main thread (fetch_transport.cpp proxies it there).
  bimbop_page_fetch: function(id, method, url, headers, body, bodyLength, timeoutMs) {
    const request = {
      method: UTF8ToString(method),
      headers: JSON.parse(UTF8ToString(headers)),
    };
    if (request.method === 'POST') request.body = HEAPU8.slice(body, body + bodyLength);
    const target = UTF8ToString(url);
    const done = (status, bytes, error) => {
      let bodyPointer = 0;
      let length = 0;
      if (bytes) {
        length = bytes.length;
        bodyPointer = _malloc(Math.max(1, length));
        HEAPU8.set(bytes, bodyPointer);
      }
      let errorPointer = 0;
      if (error) {
        const size = lengthBytesUTF8(error) + 1;
        errorPointer = _malloc(size);
        stringToUTF8(error, errorPointer, size);
      }
      _bimbop_fetch_done(id, status, bodyPointer, length, errorPointer);
    };
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    request.signal = abort.signal;
    request.redirect = 'error';
    request.credentials = 'omit';
    fetch(target, request)
      .then((response) => response.arrayBuffer().then((buffer) => {
        clearTimeout(timer);
        done(response.status, new Uint8Array(buffer), null);
      }))
      .catch((error) => {
        clearTimeout(timer);
        done(0, null, abort.signal.aborted ? 'timed out after ' + timeoutMs + ' ms'
                                           : 'fetch failed: ' + error.message);
      });
  },
});
