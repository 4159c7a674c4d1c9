// Measures the browser player (recorded in docs/performance.md): time to the first frame
// and the work of a steady frame in headless Chromium, for a packaged story.
//   node bench/web_frames.mjs PACKAGE_DIR [SECONDS]
// Every animation-frame callback of the page is timed (the player's frame runs in one), over
// SECONDS (default 5) after the first scene has settled.
import fs from 'node:fs';
import { launch, serve } from '../tests/web/cdp.mjs';

// CPU seconds used so far by a process and all its descendants (Linux /proc).
function treeCpuSeconds(root) {
  const procs = [];
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      procs.push({ pid: Number(d), ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) });
    } catch {}
  }
  const inTree = new Set([root]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const p of procs)
      if (!inTree.has(p.pid) && inTree.has(p.ppid)) {
        inTree.add(p.pid);
        grew = true;
      }
  }
  return procs.filter((p) => inTree.has(p.pid)).reduce((a, p) => a + p.ticks, 0) / 100;
}

const [packageDir, seconds = '5'] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const server = await serve(packageDir);
const browser = await launch({ width: 540, height: 960 });
const s = browser.session;
try {
  await s.send('Page.enable');
  await s.send('Runtime.enable');
  await s.send('Emulation.setDeviceMetricsOverride',
    { width: 540, height: 960, deviceScaleFactor: 1, mobile: true });
  await s.send('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.frameWork = [];
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => raf((t) => {
      const start = performance.now();
      f(t);
      if (window.measuring) window.frameWork.push([start, performance.now() - start]);
    });` });
  await s.send('Page.navigate', { url: server.url });
  let first = null;
  for (let i = 0; i < 600 && first === null; ++i) {
    await sleep(100);
    first = (await s.send('Runtime.evaluate', { expression: 'window.comicstageFirstFrame ?? null' }))
      .result.value;
  }
  if (first === null) throw new Error('no first frame');
  await sleep(1500);
  await s.send('Runtime.evaluate', { expression: 'window.measuring = true' });
  const cpuBefore = treeCpuSeconds(browser.pid);
  await sleep(Number(seconds) * 1000);
  const cpuPerSecond = (treeCpuSeconds(browser.pid) - cpuBefore) / Number(seconds);
  const frames = (await s.send('Runtime.evaluate',
    { expression: 'window.measuring = false; JSON.stringify(window.frameWork)' })).result.value;
  const work = JSON.parse(frames);
  const ms = work.map((w) => w[1]).sort((a, b) => a - b);
  const pick = (q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))];
  const span = (work[work.length - 1][0] - work[0][0]) / (work.length - 1);
  const sizes = await s.send('Runtime.evaluate', { expression: `JSON.stringify(
    performance.getEntriesByType('resource').filter(e => /comicstage\\.(js|wasm)$/.test(e.name))
      .map(e => [e.name.split('/').pop(), e.transferSize]))` });
  console.log(JSON.stringify({
    firstFrameMs: Math.round(first), frames: ms.length, frameIntervalMs: +span.toFixed(2),
    frameWorkMedianMs: +pick(0.5).toFixed(2), frameWorkP95Ms: +pick(0.95).toFixed(2),
    browserCpuSecondsPerSecond: +cpuPerSecond.toFixed(2),
    transferred: JSON.parse(sizes.result.value),
  }));
} finally {
  await browser.close();
  await server.close();
}
