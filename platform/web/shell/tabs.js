// One tab plays at a time; the others show "The nursery is open in another
// tab" with a "Play here" button. The tab that plays holds the Web Lock
// "nursery-play". "Play here" asks it (over a BroadcastChannel) to save, stop
// writing for good and let go; the lock then passes to the asking tab. A tab
// that opens while another plays also gets the lock by itself when that one
// closes. A tab that gave up its game reloads to play again.
//
// The browser may hand over the lock before the last writes of the old tab
// reach the new one, so whoever plays marks the store "open" first and
// "done" last; the next tab reads the store only once it sees "done" (or after
// a while, when the old tab died without a word).
(function () {
  var LOCK = 'nursery-play';  // index.html looks for it by name too, before this file arrives
  var MARK = 'nursery-tab/state';    // "open <id>" while a tab plays, "done <id>" after
  var RETAKE = 'nursery-tab/retake';  // sessionStorage: this tab asked to play before reloading
  var WAIT_DONE_MS = 2000;
  var id = Math.random().toString(36).slice(2);
  var channel = window.BroadcastChannel ? new BroadcastChannel('nursery-tabs') : null;
  var start = null;     // loads the game; null once called
  var playing = false;  // this tab holds the lock and its game may write
  var ready = false;    // the game runs (it has drawn a frame)
  var handBack = null;  // resolves the held lock
  var asked = false;    // another tab asked while the game was still loading
  var screen = null;

  function mark(state) {
    try { localStorage.setItem(MARK, state + ' ' + id); } catch (e) {}
  }

  function show(on) {
    if (!screen) {
      screen = document.createElement('div');
      screen.id = 'elsewhere';
      screen.style.cssText = 'display:none;position:absolute;inset:0;z-index:10;' +
        'flex-direction:column;align-items:center;justify-content:center;gap:1.2em;' +
        'padding:2em;box-sizing:border-box;background:#f6e7d8;color:#5a3b2e;' +
        'font:bold 22px sans-serif;text-align:center;';
      var text = document.createElement('div');
      text.textContent = 'The nursery is open in another tab';
      var button = document.createElement('button');
      button.id = 'play-here';
      button.textContent = 'Play here';
      button.style.cssText = 'font:bold 22px sans-serif;padding:0.6em 1.6em;border:0;' +
        'border-radius:1.2em;background:#f28c38;color:white;';
      button.addEventListener('click', playHere);
      screen.appendChild(text);
      screen.appendChild(button);
      document.body.appendChild(screen);
    }
    screen.style.display = on ? 'flex' : 'none';
  }

  // Holds the lock until another tab asks for it.
  function hold() {
    return new Promise(function (done) { handBack = done; });
  }

  function begin() {
    playing = true;
    mark('open');
    show(false);
    var s = start;
    start = null;
    if (s) s();
  }

  // Begins once the last tab's final writes are visible here.
  function afterDone() {
    var t0 = Date.now();
    (function look() {
      var m = null;
      try { m = localStorage.getItem(MARK); } catch (e) {}
      if (!m || m.indexOf('open ') !== 0 || Date.now() - t0 > WAIT_DONE_MS) begin();
      else setTimeout(look, 20);
    })();
  }

  function queue() {
    navigator.locks.request(LOCK, function () {
      afterDone();
      return hold();
    });
  }

  function giveUp() {
    if (!playing) return;
    if (!ready) {
      asked = true;  // the game saves and stops once it runs
      return;
    }
    playing = false;
    if (window.Module && Module._nursery_web_give_up) Module._nursery_web_give_up();
    if (window.nurseryAudio) window.nurseryAudio.stop();
    mark('done');
    show(true);
    if (handBack) handBack();
  }

  function playHere() {
    if (start) {
      if (channel) channel.postMessage({ take: id });
      return;  // the queued request gets the lock when the other tab lets go
    }
    // This tab's own game stopped for good: a fresh page reads the store anew.
    try { sessionStorage.setItem(RETAKE, '1'); } catch (e) {}
    location.reload();
  }

  if (channel) {
    channel.onmessage = function (e) {
      if (e.data && e.data.take && e.data.take !== id) giveUp();
    };
  }
  // The game's own flush first, then the word that its last write is out.
  window.addEventListener('pagehide', function () {
    if (!playing) return;
    if (window.Module && Module._nursery_web_flush) Module._nursery_web_flush();
    mark('done');
  });
  window.addEventListener('pageshow', function (e) {
    if (playing && e.persisted) mark('open');
  });

  window.nurseryTabs = {
    // Calls `load` once this tab may play.
    whenPlaying: function (load) {
      start = load;
      if (!navigator.locks) {  // no way to agree: play, as a lone tab would
        begin();
        return;
      }
      var retake = false;
      try {
        retake = sessionStorage.getItem(RETAKE) === '1';
        sessionStorage.removeItem(RETAKE);
      } catch (e) {}
      navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
        if (lock) {
          afterDone();
          return hold();
        }
        // A reload of the playing tab may come before its old page let go:
        // the screen shows only if the wait lasts.
        setTimeout(function () { if (start) show(true); }, 300);
        if (retake && channel) channel.postMessage({ take: id });
        queue();
      });
    },
    // The game has drawn its first frame.
    ready: function () {
      ready = true;
      if (asked) giveUp();
    },
    // The game cannot run (or draw) here: it writes no more, the next tab may play.
    failed: function () {
      if (!playing) return;
      playing = false;
      if (window.Module && Module._nursery_web_give_up) Module._nursery_web_give_up();
      mark('done');
      if (handBack) handBack();
    },
  };
})();
