// The page's event queue for the web host: the keys, the pointer and the buttons, each an int
// as web_page.h's WebEventKind has it (the kind in bits 24 and up, its data below), taken by the
// host one at a time; and the host's waits, which give the browser its turn and end early when
// an event arrives.
//
// State: whether the program runs (events are queued only then), the queue, and the wait that
// an event ends.
'use strict';

const FacesEvents = (() => {
  const Kind = {
    key: 1,
    locks: 2,
    break: 3,
    toggleScroll: 4,
    move: 5,
    down: 6,
    up: 7,
    wheel: 8,
    sideways: 9,
    toggleCaps: 10,
    character: 11
  };

  let running = false;
  const events = [];
  let wake = null; // resolves the host's WebWait when an event arrives

  function queue(kind, data) {
    if (!running) return;
    events.push((kind << 24) | data);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  function next() { return events.length ? events.shift() : 0; }

  function putBack(event) { events.unshift(event); }

  // A turn of the browser at once: a message to this page, which comes before any timer.
  const channel = new MessageChannel();
  const ticks = [];
  channel.port1.onmessage = () => {
    const t = ticks.shift();
    if (t) t();
  };

  function wait(ms, untilEvent) {
    return new Promise((resolve) => {
      let done = false;
      const finish = () => {
        if (!done) {
          done = true;
          resolve();
        }
      };
      if (untilEvent) {
        if (events.length) {
          finish();
          return;
        }
        wake = finish;
      }
      if (ms > 0)
        setTimeout(finish, ms);
      else {
        ticks.push(finish);
        channel.port2.postMessage(0);
      }
    });
  }

  // The program runs (events are queued) or has ended (a wait under way ends).
  function setRunning(on) {
    running = on;
    if (!on && wake) wake();
  }

  return { Kind, queue, next, putBack, wait, setRunning, running: () => running };
})();
