// The page around the game: checks what the game needs before it starts it, shows the
// download's progress, and tells the player (in the game's Chinese and in English) what
// stops the game or what it cannot keep. It also installs the worker that keeps the game
// for offline play.
(function () {
  'use strict';

  var texts = {
    noWebgl2: [
      '你的浏览器不支持 WebGL2，无法运行游戏。请更新浏览器或换用其他浏览器。',
      'Your browser does not support WebGL2, which the game needs. Please update it or try another browser.',
    ],
    noStorage: [
      '浏览器不允许保存数据（可能是隐私模式）。可以继续游戏，但进度不会被保存。',
      'This browser does not allow saving (private mode?). You can play, but your progress will not be kept.',
    ],
    storageFull: [
      '存储空间已满，无法保存。可以继续游戏，但腾出空间之前的新进度不会被保存，已保存的进度不受影响。',
      'Your storage is full, so the game cannot save. You can play on, but new progress will not be kept until space is freed; what was saved stays.',
    ],
    offline: [
      '没有网络连接，游戏还没有下载到本机。请连接网络后点击屏幕重试。',
      'You are offline and the game has not been downloaded yet. Connect to the internet, then tap to try again.',
    ],
    loadFailed: [
      '游戏加载失败，请稍后刷新重试。',
      'The game could not be loaded. Please reload the page later.',
    ],
    stopped: [
      '游戏出错停止了，请刷新页面。',
      'The game stopped on an error. Please reload the page.',
    ],
  };

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var message = document.getElementById('message');
  var notice = document.getElementById('notice');
  var running = false;
  var stopped = false;

  function paragraphs(element, pair) {
    element.textContent = '';
    ['zh-CN', 'en'].forEach(function (language, index) {
      var line = document.createElement('p');
      line.lang = language;
      line.textContent = pair[index];
      element.appendChild(line);
    });
  }

  // What ends the game's start (or the game): the rest of the page goes away.
  function stop(name) {
    if (stopped) return;
    stopped = true;
    loading.hidden = true;
    notice.hidden = true;
    canvas.style.visibility = 'hidden';
    message.dataset.reason = name;
    paragraphs(message, texts[name]);
    message.hidden = false;
    // Once the network is back a tap downloads the game again.
    if (name === 'offline') document.addEventListener('click', function () { location.reload(); });
  }

  function failedToLoad() {
    stop(navigator.onLine === false ? 'offline' : 'loadFailed');
  }

  function progress(fraction) {
    var percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  }

  // A throwaway canvas: a context asked of the game's own would fix its attributes before
  // the game asks for the ones it needs.
  function hasWebgl2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (error) {
      return false;
    }
  }

  // Private modes refuse IndexedDB by throwing at open or by failing the request.
  function probeStorage(done) {
    var settled = false;
    var finish = function (usable) {
      if (settled) return;
      settled = true;
      done(usable);
    };
    try {
      var request = indexedDB.open('nightknife-probe');
      request.onsuccess = function () {
        request.result.close();
        finish(true);
      };
      request.onerror = function () { finish(false); };
      request.onblocked = function () { finish(true); };
    } catch (error) {
      finish(false);
    }
  }

  function showNotice(name) {
    paragraphs(notice, texts[name]);
    notice.dataset.reason = name;
    notice.classList.remove('gone');
    notice.hidden = false;
  }
  notice.addEventListener('click', function () { notice.classList.add('gone'); });

  // The game says when the browser refuses its saves for lack of space, and when one goes in
  // again; the notice stays until then (or a tap).
  function storageFull(full) {
    if (full && !stopped) showNotice('storageFull');
    else if (!full && notice.dataset.reason === 'storageFull') notice.hidden = true;
  }

  function startGame() {
    function sendSafeInsets() {
      var inset = getComputedStyle(document.getElementById('safe'));
      window.Module.setSafeInsets(parseFloat(inset.paddingTop) || 0, parseFloat(inset.paddingRight) || 0,
                                  parseFloat(inset.paddingBottom) || 0, parseFloat(inset.paddingLeft) || 0);
    }
    window.Module = {
      canvas: canvas,
      // Options as the command line takes them: ?arg=--seed&arg=1
      arguments: new URLSearchParams(location.search).getAll('arg'),
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      // The content package reports "Downloading data... (loaded/total)".
      setStatus: function (text) {
        var counts = /\((\d+)\/(\d+)\)/.exec(text || '');
        if (counts && Number(counts[2]) > 0) progress((0.95 * Number(counts[1])) / Number(counts[2]));
      },
      monitorRunDependencies: function (left) {
        if (left === 0) progress(1);
      },
      onRuntimeInitialized: function () {
        running = true;
        keepOfflineCopy();
        progress(1);
        loading.hidden = true;
        // The warning about saves stays a while once the game shows, then fades.
        if (!notice.hidden) setTimeout(function () { notice.classList.add('gone'); }, 8000);
      },
      // The game calls this once it can take the insets; they go again on every resize.
      onSafeInsetsReady: function () {
        sendSafeInsets();
        window.addEventListener('resize', sendSafeInsets);
      },
      onStorageFull: storageFull,
      // The game could not read the saves (the probe above may have passed): it writes
      // nothing over them in this start.
      onStorageUnreadable: function () { showNotice('noStorage'); },
      onAbort: function () {
        if (running) stop('stopped');
        else failedToLoad();
      },
    };
    var script = document.createElement('script');
    script.src = 'nightknife.js';
    script.async = true;
    script.onerror = failedToLoad;
    document.body.appendChild(script);
  }

  window.addEventListener('error', function () {
    if (running) stop('stopped');
    else failedToLoad();
  });

  if (!hasWebgl2()) {
    stop('noWebgl2');
    return;
  }
  // Only a browser that runs the game keeps a copy of it, and only once the game's files are
  // in: the worker then takes them from the browser's cache with a 304 each instead of
  // downloading them beside the page. updateViaCache 'none': after a start the browser asks
  // for the worker and the build id it imports afresh, and so finds a new build when one is
  // served.
  function keepOfflineCopy() {
    if (!('serviceWorker' in navigator)) return;
    // A start asks for a new build at once (the browser would ask in its own time, up to a
    // minute later): a build served meanwhile is kept for the next start.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(
      function (registration) {
        // Offline, or the server away: the kept build plays, and the next start asks again.
        // (A browser told to block workers answers with no registration.)
        if (registration) registration.update().catch(function () {});
      },
      function (error) {
        console.warn('nightknife: no offline copy: ' + error);
      }
    );
  }
  progress(0);
  probeStorage(function (usable) {
    if (!usable) showNotice('noStorage');
    startGame();
  });
})();
