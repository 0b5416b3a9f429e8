// The page and its script.  No framework: a grid of rows, a caret, and the
// handlers that send input back.
#include "platform/web_page.h"

namespace vendalo {

const std::string_view kWebPage = R"PAGE(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vendalo</title>
<style>
html,body{margin:0;height:100%;background:#101010;color:#d8d8d8;overflow:hidden}
#grid{position:absolute;left:0;top:0;font-family:"DejaVu Sans Mono","Liberation Mono",monospace;
 font-size:15px;line-height:26px;white-space:pre;cursor:default;user-select:none;-webkit-user-select:none}
#grid div{height:26px;overflow:hidden}
.r{background:#d8d8d8;color:#101010}.u{text-decoration:underline}.b{font-weight:bold;color:#fff}
.d{color:#808080}.r.d{background:#a0a0a0}
#caret{position:absolute;width:9px;height:3px;background:#f0f0f0;display:none;animation:blink 1s step-end infinite}
@keyframes blink{50%{opacity:0}}
#keys{position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;resize:none}
#msg{position:fixed;left:0;right:0;bottom:0;padding:8px;background:#402020;color:#fff;
 font:15px sans-serif;display:none}
.bell{animation:bell .15s}
@keyframes bell{from{filter:invert(1)}}
</style></head>
<body><div id="grid"></div><div id="caret"></div>
<textarea id="keys" autocapitalize="off" autocomplete="off" autocorrect="off" spellcheck="false"></textarea>
<div id="msg"></div>
<script>
"use strict";
(function () {
  const CW = 9, CH = 26;  // the cell of the device's display font
  const grid = document.getElementById("grid"), caret = document.getElementById("caret");
  const keys = document.getElementById("keys"), msg = document.getElementById("msg");
  const state = { columns: 0, rows: [], updates: 0, open: false, ended: "" };
  window.vendaloState = state;
  // The grid as the runtime's screen dump writes it: each row without its
  // trailing blanks, then a line feed.
  window.vendaloScreenText = function () {
    return state.rows.map(r => r.text.replace(/ +$/, "") + "\n").join("");
  };

  // Cells exactly CW wide whatever the font's own advance.
  (function fit() {
    const probe = document.createElement("span");
    probe.textContent = "M".repeat(100);
    grid.appendChild(probe);
    const w = probe.getBoundingClientRect().width / 100;
    grid.removeChild(probe);
    if (w > 0) grid.style.letterSpacing = (CW - w) + "px";
  })();

  function show(text) { msg.textContent = text; msg.style.display = text ? "block" : "none"; }

  function classOf(a) {
    let c = "";
    if (a & 17) c += " r";
    if (a & 2) c += " u";
    if (a & 4) c += " b";
    if (a & 8) c += " d";
    return c.trim();
  }

  function drawRow(i) {
    const row = state.rows[i];
    const div = grid.children[i];
    div.textContent = "";
    const runs = [[0, 0]].concat(row.runs);
    for (let n = 0; n < runs.length; ++n) {
      const from = runs[n][0], to = n + 1 < runs.length ? runs[n + 1][0] : row.text.length;
      if (to <= from) continue;
      const span = document.createElement("span");
      const cls = classOf(runs[n][1]);
      if (cls) span.className = cls;
      span.textContent = row.text.substring(from, to);
      div.appendChild(span);
    }
  }

  function setSize(c, r) {
    state.columns = c;
    while (state.rows.length > r) { state.rows.pop(); grid.removeChild(grid.lastChild); }
    while (state.rows.length < r) {
      state.rows.push({ text: " ".repeat(c), runs: [] });
      grid.appendChild(document.createElement("div"));
    }
    grid.style.width = (c * CW) + "px";
  }

  function apply(m) {
    if (m.bye !== undefined) { state.ended = m.bye || "ended"; return; }
    if (m.bell) { grid.classList.remove("bell"); void grid.offsetWidth; grid.classList.add("bell"); return; }
    if (m.c !== state.columns || m.r !== state.rows.length) setSize(m.c, m.r);
    for (const d of m.d) {
      if (d[0] < 0 || d[0] >= state.rows.length) continue;
      state.rows[d[0]] = { text: d[1], runs: d[2] };
      drawRow(d[0]);
    }
    if (m.k) {
      caret.style.left = (m.k[0] * CW) + "px";
      caret.style.top = (m.k[1] * CH + CH - 5) + "px";
      caret.style.display = "block";
      keys.style.left = caret.style.left;
      keys.style.top = (m.k[1] * CH) + "px";
    } else {
      caret.style.display = "none";
    }
    state.updates++;
  }

  const token = new URLSearchParams(location.search).get("token");
  const url = (location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws" +
              (token ? "?token=" + encodeURIComponent(token) : "");
  show("Connecting\u2026");
  const ws = new WebSocket(url);
  function send(text) { if (state.open) ws.send(text); }

  let sent = "";
  function sendSize() {
    const c = Math.max(1, Math.floor(window.innerWidth / CW));
    const r = Math.max(1, Math.floor(window.innerHeight / CH));
    const size = c + " " + r;
    if (size !== sent) { sent = size; send("rs " + size); }
  }
  let resizeTimer = 0;
  window.addEventListener("resize", () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(sendSize, 100);
  });

  ws.onopen = () => { state.open = true; show(""); sendSize(); keys.focus(); };
  ws.onmessage = e => apply(JSON.parse(e.data));
  ws.onclose = e => {
    state.open = false;
    if (!state.ended) state.ended = e.reason || "closed";
    show("The session has ended (" + state.ended + "). Reload the page for a new one.");
    caret.style.display = "none";
  };

  const named = { Enter: "Enter", Tab: "Tab", Escape: "Esc", Backspace: "BS", Delete: "Del",
    Insert: "Ins", Home: "Home", End: "End", PageUp: "PgUp", PageDown: "PgDn",
    ArrowUp: "Up", ArrowDown: "Down", ArrowLeft: "Left", ArrowRight: "Right" };
  document.addEventListener("keydown", e => {
    if (e.isComposing || e.metaKey) return;
    const name = named[e.key] || (/^F([1-9]|1[0-2])$/.test(e.key) ? e.key : "");
    if (name) {
      send("k " + name + " " + (e.shiftKey ? 1 : 0) + " " + (e.ctrlKey ? 1 : 0));
      e.preventDefault();
      return;
    }
    const chars = Array.from(e.key);
    if (chars.length !== 1) return;  // a modifier alone, a dead key...
    let code = chars[0].codePointAt(0);
    if (e.ctrlKey && !e.altKey) {  // Ctrl+letter: its control character
      const upper = chars[0].toUpperCase().codePointAt(0);
      if (upper < 64 || upper > 95) return;
      code = upper & 31;
    }
    send("c " + code);
    e.preventDefault();
  });
  // Phone keyboards type into the hidden text area instead.
  keys.addEventListener("input", () => {
    for (const ch of Array.from(keys.value)) send("c " + ch.codePointAt(0));
    keys.value = "";
  });

  function cellAt(e) {
    const box = grid.getBoundingClientRect();
    return Math.floor((e.clientX - box.left) / CW) + " " + Math.floor((e.clientY - box.top) / CH);
  }
  let down = "";
  grid.addEventListener("mousedown", e => {
    if (e.button !== 0) return;
    down = cellAt(e);
    send("md " + down);
    e.preventDefault();
    keys.focus();
  });
  document.addEventListener("mouseup", e => {
    if (e.button !== 0 || !down) return;
    send("mu " + cellAt(e));
    down = "";
  });
  grid.addEventListener("wheel", e => {
    send((e.deltaY < 0 ? "wu " : "wd ") + cellAt(e));
    e.preventDefault();
  }, { passive: false });
  document.addEventListener("click", () => keys.focus());
})();
</script></body></html>
)PAGE";

const std::string_view kWebLoginPage = R"PAGE(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vendalo: token</title>
<style>body{font:16px sans-serif;background:#101010;color:#d8d8d8;margin:2em}
input{font:inherit;padding:4px}</style></head>
<body><form method="get" action="/">
<p>This Vendalo asks for its token.</p>
<p><input type="password" name="token" autofocus autocomplete="current-password">
<button type="submit">Open</button></p>
</form></body></html>
)PAGE";

}  // namespace vendalo
