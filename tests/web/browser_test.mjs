// The chapter demo in a real browser: serves the packaged page on 127.0.0.1, opens it in
// headless Chromium as a phone-sized touch screen, taps through the disclaimer's questions
// into the menu and chapter 1, and compares pixel probes of screenshots with the native
// program's `shot` pictures of the same moments. Fails on any console error.
//   node browser_test.mjs PACKAGE_DIR NATIVE_PROGRAM STORY_DIR WORK_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, readPng, serve } from './cdp.mjs';

const [packageDir, native, storyDir, work] = process.argv.slice(2);
fs.mkdirSync(work, { recursive: true });
const kCanvas = { width: 1080, height: 1920 };
const kScale = 0.5;  // the page is half the canvas: no letterbox, every page pixel 2x2 of it
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The reader's steps, as the native input script says them (objects by name) and as the
// browser gets them (touches at the objects' places, found by the native run).
const steps = [
  { at: 1, line: 'tap 540 960' },
  { at: 2, object: 'Questions/Reading/Yes' },
  { at: 3, object: 'Questions/Name/Field', type: 'Ada' },
  { at: 4, object: 'Questions/Name/Submit' },
  { at: 4.5, object: 'Questions/Found/Choice' },
  { at: 5, object: 'Questions/Found/Next' },
];
const menuSteps = [{ object: 'Buttons/Read' }, { object: 'ChapterSelector/Chapter1' }];

function run(args) {
  return execFileSync(native, args, { encoding: 'utf8', maxBuffer: 1 << 26 });
}

// Where each object is, from a native run that clicks the same way.
function places() {
  const lines = [];
  for (const s of steps) {
    if (s.line) lines.push(`at ${s.at} ${s.line}`);
    if (!s.object) continue;
    lines.push(`at ${s.at - 0.1} inspect ${s.object}`, `at ${s.at} click ${s.object}`);
    if (s.type) lines.push(`at ${s.at + 0.1} type ${s.object} ${s.type}`);
  }
  lines.push('at 10 inspect Buttons/Read', 'at 10.5 click Buttons/Read',
    'at 11.4 inspect ChapterSelector/Chapter1', 'at 11.5 click ChapterSelector/Chapter1');
  const script = path.join(work, 'input.txt');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  const trace = run(['run', storyDir, '--input', script, '--until', '14']);
  const at = {};
  for (const m of trace.matchAll(/^(\S+) inspect (\S+) .*? pos=\(([-\d.]+),([-\d.]+)\)/gm))
    at[m[2]] = { x: Number(m[3]), y: Number(m[4]) };
  const shows = {};
  for (const m of trace.matchAll(/^(\S+) scene show (\S+)$/gm)) shows[m[2]] = Number(m[1]);
  return { at, shows, script };
}

// Points of the native picture inside flat areas (no edge within a few pixels): there a
// browser's slightly different filtering cannot change the colour.
function flatProbes(img) {
  const probes = [];
  const px = (x, y) => img.rgba.subarray((y * img.width + x) * 4, (y * img.width + x) * 4 + 3);
  for (let y = 40; y < img.height - 40; y += 48) {
    for (let x = 40; x < img.width - 40; x += 48) {
      const c = px(x, y);
      let flat = true;
      for (let dy = -8; dy <= 8 && flat; dy += 2)
        for (let dx = -8; dx <= 8 && flat; dx += 2) {
          const d = px(x + dx, y + dy);
          if (Math.max(...[0, 1, 2].map((i) => Math.abs(d[i] - c[i]))) > 6) flat = false;
        }
      if (flat) probes.push({ x, y, c: [...c] });
    }
  }
  return probes;
}

function compare(name, nativePng, browserPng) {
  const want = readPng(fs.readFileSync(nativePng));
  const got = readPng(fs.readFileSync(browserPng));
  if (want.width !== kCanvas.width || want.height !== kCanvas.height)
    throw new Error(`${name}: the native picture is ${want.width}x${want.height}`);
  const probes = flatProbes(want);
  let matched = 0;
  const misses = [];
  for (const p of probes) {
    const bx = Math.round(p.x * kScale), by = Math.round(p.y * kScale);
    const i = (by * got.width + bx) * 4;
    const c = [got.rgba[i], got.rgba[i + 1], got.rgba[i + 2]];
    if (Math.max(...[0, 1, 2].map((k) => Math.abs(c[k] - p.c[k]))) <= 24) ++matched;
    else misses.push(`(${p.x},${p.y}) native ${p.c} browser ${c}`);
  }
  const share = matched / probes.length;
  console.log(`${name}: ${matched} of ${probes.length} probes match`);
  if (probes.length < 20 || share < 0.9)
    throw new Error(`${name}: the browser's picture differs from the native one:\n  ` +
      misses.slice(0, 10).join('\n  '));
}

const { at, shows, script } = places();
const server = await serve(packageDir);
const browser = await launch({ width: kCanvas.width * kScale, height: kCanvas.height * kScale });
const s = browser.session;
const errors = [];
const trace = [];
const waiters = [];
s.on('Runtime.consoleAPICalled', (p) => {
  const text = p.args.map((a) => a.value ?? a.description).join(' ');
  if (p.type === 'error' || p.type === 'assert') errors.push('console: ' + text);
  if (p.type === 'log') {
    trace.push({ text, time: Date.now() });
    for (const w of waiters) w();
  }
});
s.on('Runtime.exceptionThrown', (p) =>
  errors.push('exception: ' + (p.exceptionDetails.exception?.description || p.exceptionDetails.text)));
s.on('Log.entryAdded', (p) => {
  if (p.entry.level === 'error') errors.push(`log: ${p.entry.text} ${p.entry.url || ''}`);
});

// Resolves when the trace has a line ending so (the moment it came).
function traced(end, timeoutMs = 20000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the page never traced '${end}'`)), timeoutMs);
    const check = () => {
      const hit = trace.find((l) => l.text.endsWith(end));
      if (hit) {
        clearTimeout(timer);
        resolve(hit.time);
      }
    };
    waiters.push(check);
    check();
  });
}

async function tap(point) {
  const x = point.x * kScale, y = (kCanvas.height - point.y) * kScale;
  await s.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await sleep(60);
  await s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function screenshot(name) {
  const shot = await s.send('Page.captureScreenshot', { format: 'png' });
  const file = path.join(work, `browser-${name}.png`);
  fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
  return file;
}

function nativeShot(name, seconds) {
  const file = path.join(work, `native-${name}.png`);
  run(['shot', storyDir, '--scene', 'Disclaimer', '--input', script, '--at', String(seconds),
    '-o', file]);
  return file;
}

let failed = null;
try {
  await s.send('Runtime.enable');
  await s.send('Log.enable');
  await s.send('Page.enable');
  await s.send('Emulation.setDeviceMetricsOverride', {
    width: kCanvas.width * kScale, height: kCanvas.height * kScale, deviceScaleFactor: 1,
    mobile: true,
  });
  await s.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await s.send('Page.navigate', { url: server.url });
  const shown = await traced('scene show Disclaimer', 60000);
  await sleep(Math.max(0, shown + 900 - Date.now()));
  compare('disclaimer', nativeShot('disclaimer', 0.9), await screenshot('disclaimer'));

  // The questions: a tap anywhere, a button answer, a typed name, the drop-down, next.
  let last = Date.now();
  for (const step of steps) {
    await sleep(Math.max(0, last + 900 - Date.now()));
    last = Date.now();
    await tap(step.object ? at[step.object] : { x: 540, y: 960 });
    if (step.type) {
      await sleep(200);
      for (const ch of step.type)
        await s.send('Input.dispatchKeyEvent', { type: 'keyDown', text: ch, key: ch,
          unmodifiedText: ch });
    }
  }
  const menu = await traced('scene show Menu');
  const menuAt = shows.Menu + 0.8;
  await sleep(Math.max(0, menu + 800 - Date.now()));
  compare('menu', nativeShot('menu', menuAt), await screenshot('menu'));

  for (const step of menuSteps) {
    await tap(at[step.object]);
    await sleep(900);
  }
  const chapter = await traced('scene show Chapter-1');
  await sleep(Math.max(0, chapter + 500 - Date.now()));
  compare('chapter', nativeShot('chapter', shows['Chapter-1'] + 0.5), await screenshot('chapter'));
  if (!trace.some((l) => l.text.includes('analytics Disclaimer Data') && l.text.includes('"Ada"')))
    throw new Error('the typed name never reached the analytics event');
} catch (e) {
  failed = e;
} finally {
  await browser.close();
  await server.close();
}
if (errors.length) {
  console.error('FAIL: the page logged errors:\n  ' + errors.join('\n  '));
  process.exit(1);
}
if (failed) {
  console.error('FAIL: ' + failed.message + `\n(screenshots in ${work})`);
  console.error('the last trace lines:\n  ' + trace.slice(-12).map((l) => l.text).join('\n  '));
  process.exit(1);
}
console.log('browser test: the demo plays in headless Chromium as it does natively');
