// The page around the comicstage player: puts the story's files into the player's file
// system, starts it, and passes on what SDL does not: the device's tilt, the browser's back
// gesture, full screen on request.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  // Where each file goes in the player's file system: the story's under /story, the
  // built-in font where the player looks for it.
  function load(url, path) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error('cannot load ' + url + ' (' + r.status + ')');
      return r.arrayBuffer();
    }).then(function (bytes) { return { path: path, bytes: new Uint8Array(bytes) }; });
  }
  var files = fetch('story-files.json')
    .then(function (r) { return r.json(); })
    .then(function (names) {
      return Promise.all(names.map(function (name) {
        return load('story/' + name.split('/').map(encodeURIComponent).join('/'),
                    '/story/' + name);
      }).concat([load('fonts/DejaVuSans.ttf',
                      '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')]));
    });

  var module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // The player stops only when it cannot play the story (its reasons are in the console).
    onExit: function (code) {
      if (code !== 0) status.textContent = 'This comic could not be played.';
    },
    onRuntimeInitialized: function () {
      files.then(function (loaded) {
        loaded.forEach(function (f) {
          module.FS.mkdirTree(f.path.slice(0, f.path.lastIndexOf('/')));
          module.FS.writeFile(f.path, f.bytes);
        });
        status.textContent = '';
        canvas.focus();
        module.callMain(['play', '/story']);
        // The first frame runs on the next animation frame, just before this callback.
        requestAnimationFrame(function () { window.comicstageFirstFrame = performance.now(); });
      }).catch(function (e) {
        status.textContent = 'This comic could not be loaded: ' + e.message;
      });
    },
  };

  // The device's tilt, as the accelerometer reads it in g (x right, y up, z out of the
  // screen; -1 on z lying face up), turned with the screen.
  function onMotion(e) {
    var a = e.accelerationIncludingGravity;
    if (!a || a.x === null || !module._comicstage_tilt) return;
    var x = -a.x / 9.81, y = -a.y / 9.81, z = -a.z / 9.81;
    var angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    var r = angle * Math.PI / 180, c = Math.cos(r), s = Math.sin(r);
    module._comicstage_tilt(x * c + y * s, -x * s + y * c, z);
  }
  var motionAsked = false;
  function listenToMotion() {
    if (motionAsked) return;
    motionAsked = true;
    // Some browsers (iOS Safari) ask the reader first, and only from a tap.
    if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().then(function (answer) {
        if (answer === 'granted') window.addEventListener('devicemotion', onMotion);
      }).catch(function () {});
    } else if (window.DeviceMotionEvent) {
      window.addEventListener('devicemotion', onMotion);
    }
  }

  // Sound may start only after the reader's first tap: resume the audio then.
  function onFirstTap() {
    listenToMotion();
    var sdl = module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') {
      sdl.audioContext.resume().catch(function () {});
    }
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onFirstTap, { capture: true, passive: true });
  });

  // The browser's back (button or gesture) is the story's back key; the page stays.
  history.pushState({ comicstage: true }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ comicstage: true }, '');
    if (module._comicstage_back) module._comicstage_back();
  });

  document.getElementById('fullscreen').addEventListener('click', function (e) {
    e.stopPropagation();
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request) {
      var p = request.call(root);
      if (p && p.catch) p.catch(function () {});
    }
    canvas.focus();
  });

  return module;
})();
