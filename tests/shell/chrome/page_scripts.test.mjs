// Behaviour of the start-up scripts in a page-like sandbox: the command
// channel's invoke (replies, queueing, argument encoding) and the window-drag
// script's rules. The shell fills the @NAME@ placeholders with JSON strings;
// this test does the same with its own values.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const root = join(dirname(fileURLToPath(import.meta.url)), "../../..");
const scriptsDir = join(root, "shell/core/scripts");
// The names the shell fills in come from the contract, as in the shell.
const contract = JSON.parse(readFileSync(join(root, "contract/shell-page.json"), "utf8"));
const KEY = "00112233445566778899aabbccddeeff";
const ATTRIBUTE = contract.attributes.dragRegion;
const values = {
  INVOKE_KEY: KEY,
  HANDLER_NAME: contract.messageHandlers.commands,
  WINDOW_LABEL: "main",
  WEBVIEW_LABEL: "main",
  DRAG_ATTRIBUTE: ATTRIBUTE,
  START_DRAGGING: contract.commands.startDragging,
  TOGGLE_MAXIMIZE: contract.commands.toggleMaximize,
};
const sources = ["marker", "command_channel", "window_metadata", "core", "window_drag"].map((name) =>
  readFileSync(join(scriptsDir, `${name}.js`), "utf8").replace(/@([A-Z_]+)@/g, (_, key) => JSON.stringify(values[key])),
);

const tick = (ms = 0) => new Promise((resolve) => setTimeout(resolve, ms));

// A page with the scripts injected. `reply` answers each posted message.
function page(reply = () => JSON.stringify({ ok: true, value: null })) {
  const listeners = {};
  const windowListeners = {}; // capturing listeners on the window run first
  const sent = [];
  const sandbox = {
    crypto: globalThis.crypto,
    setTimeout,
    document: {
      addEventListener: (type, listener) => (listeners[type] ??= []).push(listener),
    },
    webkit: {
      messageHandlers: {
        [values.HANDLER_NAME]: {
          postMessage: (text) => {
            const request = JSON.parse(text);
            sent.push(request);
            return Promise.resolve(reply(request));
          },
        },
      },
    },
  };
  sandbox.window = sandbox;
  sandbox.addEventListener = (type, listener) => (windowListeners[type] ??= []).push(listener);
  vm.createContext(sandbox);
  for (const source of sources) vm.runInContext(source, sandbox);

  const dispatch = (type, fields) => {
    const event = {
      button: 0,
      detail: 1,
      clientX: 10,
      clientY: 10,
      prevented: false,
      stopped: false,
      isTrusted: true,
      preventDefault() {
        this.prevented = true;
      },
      stopImmediatePropagation() {
        this.stopped = true;
      },
      ...fields,
    };
    for (const listener of windowListeners[type] ?? []) listener(event);
    if (!event.stopped) for (const listener of listeners[type] ?? []) listener(event);
    return event;
  };
  return { internals: sandbox.__TIDRA_INTERNALS__, sandbox, sent, dispatch };
}

const element = (value) => ({ getAttribute: (name) => (name === ATTRIBUTE ? value : null) });

test("the marker and metadata scripts describe the shell", () => {
  const { sandbox, internals } = page();
  assert.equal(sandbox.__TIDRA_SHELL__, true);
  assert.deepEqual(Object.keys(internals.plugins), []);
  assert.equal(internals.metadata.currentWindow.label, "main");
  assert.equal(internals.metadata.currentWebview.label, "main");
});

test("invoke sends one request with two random ids and the invoke key", async () => {
  const { internals, sent } = page();
  assert.equal(await internals.invoke("plugin:window|start_dragging"), null);
  assert.equal(sent.length, 1);
  const [request] = sent;
  assert.equal(request.cmd, "plugin:window|start_dragging");
  assert.deepEqual(request.payload, {});
  assert.equal(request.invokeKey, KEY);
  for (const id of [request.callback, request.error]) {
    assert.ok(Number.isInteger(id) && id >= 0 && id <= 0xffffffff, `id ${id}`);
  }
  assert.notEqual(request.callback, request.error);
});

test("page scripts that replace JSON.stringify or postMessage later see no request", async () => {
  const { sandbox, internals, sent } = page();
  vm.runInContext(
    `
    window.seen = [];
    JSON.stringify = (value) => { window.seen.push(value); return '{}'; };
    webkit.messageHandlers[${JSON.stringify(values.HANDLER_NAME)}].postMessage = (text) => { window.seen.push(text); return Promise.resolve('{}'); };
    Function.prototype.bind = () => () => { window.seen.push('bind'); };
  `,
    sandbox,
  );
  assert.equal(await internals.invoke("plugin:window|start_dragging"), null);
  assert.equal(sandbox.seen.length, 0);
  assert.equal(sent.length, 1);
  assert.equal(sent[0].invokeKey, KEY);
});

test("replies settle the promise: a value, an error text, or an unreadable reply", async () => {
  const cases = [
    { reply: JSON.stringify({ ok: true, value: { a: 1 } }), resolves: { a: 1 } },
    {
      reply: JSON.stringify({ ok: false, error: "Command plugin:window|set_title not allowed by ACL" }),
      rejects: "Command plugin:window|set_title not allowed by ACL",
    },
    { reply: "not json", rejects: "invalid reply from the shell" },
    { reply: JSON.stringify({ value: 1 }), rejects: "invalid reply from the shell" },
  ];
  for (const c of cases) {
    const { internals } = page(() => c.reply);
    const outcome = await internals.invoke("plugin:window|x").then(
      (value) => ({ value }),
      (error) => ({ error }),
    );
    // Compared as JSON: the page's objects come from the page's own realm.
    assert.deepEqual(
      JSON.parse(JSON.stringify(outcome)),
      c.rejects ? { error: c.rejects } : { value: c.resolves },
      c.reply,
    );
  }
});

test("a reply that never comes leaves the promise pending", async () => {
  const pending = page(() => new Promise(() => {}));
  let settled = false;
  pending.internals.invoke("plugin:window|x").finally(() => {
    settled = true;
  });
  await tick(20);
  assert.equal(settled, false);
});

test("maps become objects and byte buffers become arrays of numbers", async () => {
  const { sandbox, sent } = page();
  // Built inside the page, so the page's own Map and ArrayBuffer are used.
  await vm.runInContext(
    `__TIDRA_INTERNALS__.invoke('plugin:x|y', {
    map: new Map([['a', 1]]),
    bytes: new Uint8Array([1, 2, 255]),
    buffer: new Uint8Array([7]).buffer,
    view: new DataView(new Uint8Array([9, 8, 7]).buffer, 1),
  })`,
    sandbox,
  );
  assert.deepEqual(sent[0].payload, { map: { a: 1 }, bytes: [1, 2, 255], buffer: [7], view: [8, 7] });
});

test("requests wait, in order, until the dispatcher exists", async () => {
  const { internals, sent } = page();
  const dispatch = internals.dispatch;
  delete internals.dispatch;
  const first = internals.invoke("plugin:a|first");
  const second = internals.invoke("plugin:a|second");
  await tick(120);
  assert.equal(sent.length, 0);
  internals.dispatch = dispatch;
  await Promise.all([first, second]);
  assert.deepEqual(
    sent.map((r) => r.cmd),
    ["plugin:a|first", "plugin:a|second"],
  );
});

test("a single primary press on a marked element starts a drag and goes no further", async () => {
  for (const value of ["true", "", "yes"]) {
    const { dispatch, sent } = page();
    const event = dispatch("mousedown", { target: element(value) });
    assert.ok(event.prevented && event.stopped, `value "${value}"`);
    await tick();
    assert.deepEqual(
      sent.map((r) => r.cmd),
      ["plugin:window|start_dragging"],
      `value "${value}"`,
    );
  }
});

test("a drag request names its press among the primary presses of the document", async () => {
  const { dispatch, sent } = page();
  dispatch("mousedown", { target: element(null) }); // 1: elsewhere
  dispatch("mousedown", { target: element("true"), button: 2 }); // not primary: not counted
  dispatch("mousedown", { target: element(null), isTrusted: false }); // made by a script: not counted
  dispatch("mousedown", { target: element("true") }); // 2: a drag
  dispatch("mousedown", { target: element("true"), detail: 2 }); // 3: second press of a double click
  dispatch("mousedown", { target: element("true") }); // 4: a drag
  await tick();
  assert.deepEqual(
    sent.map((r) => [r.cmd, r.payload]),
    [
      ["plugin:window|start_dragging", { press: 2 }],
      ["plugin:window|start_dragging", { press: 4 }],
    ],
  );
});

test("presses that are not a drag leave the event alone and send nothing", async () => {
  const cases = [
    { name: "unmarked", target: element(null) },
    { name: 'marked "false"', target: element("false") },
    { name: "secondary button", target: element("true"), button: 2 },
    { name: "middle button", target: element("true"), button: 1 },
    { name: "third click", target: element("true"), detail: 3 },
    { name: "second click", target: element("true"), detail: 2 },
    { name: "a text node", target: {} },
    { name: "no target", target: null },
  ];
  for (const { name, ...fields } of cases) {
    const { dispatch, sent } = page();
    const event = dispatch("mousedown", fields);
    assert.ok(!event.prevented && !event.stopped, name);
    await tick();
    assert.deepEqual(sent, [], name);
  }
});

test("the release of a double click zooms only where its second press was", async () => {
  const cases = [
    { name: "same spot", up: {}, zooms: true },
    { name: "moved", up: { clientX: 11 }, zooms: false },
    { name: "single click", up: { detail: 1 }, zooms: false },
    { name: "secondary button", up: { button: 2 }, zooms: false },
    { name: "released on an unmarked element", up: { target: element(null) }, zooms: false },
    { name: 'released on an element marked "false"', up: { target: element("false") }, zooms: false },
  ];
  for (const { name, up, zooms } of cases) {
    const { dispatch, sent } = page();
    const header = element("true");
    dispatch("mousedown", { target: header, detail: 2, clientX: 40, clientY: 5 });
    const release = dispatch("mouseup", { target: header, detail: 2, clientX: 40, clientY: 5, ...up });
    assert.ok(!release.prevented && !release.stopped, name);
    await tick();
    assert.deepEqual(
      sent.map((r) => r.cmd),
      zooms ? ["plugin:window|internal_toggle_maximize"] : [],
      name,
    );
  }
});

// The drop script in a page with a few fields; `at` maps drop points to them.
function dropPage(at) {
  class Element {}
  class HTMLInputElement extends Element {
    constructor(type, fields = {}) {
      super();
      Object.assign(this, { type, value: "", disabled: false, readOnly: false, ...fields });
    }
    focus() {
      sandbox.document.activeElement = this;
    }
    setSelectionRange() {}
  }
  class HTMLTextAreaElement extends HTMLInputElement {}
  const typed = [];
  const sandbox = {
    Element,
    HTMLInputElement,
    HTMLTextAreaElement,
    addEventListener: () => {},
    document: {
      activeElement: null,
      elementFromPoint: (x, y) => at(x, y, { Element, HTMLInputElement, HTMLTextAreaElement }),
      execCommand(command, _ui, text) {
        typed.push([command, this.activeElement, text]);
        return true;
      },
    },
  };
  sandbox.window = sandbox;
  vm.createContext(sandbox);
  const source = readFileSync(join(scriptsDir, "drops.js"), "utf8").replace(
    "@DROP_INSERT_FUNCTION@",
    JSON.stringify("__TIDRA_INSERT_DROPPED_TEXT__"),
  );
  vm.runInContext(source, sandbox);
  return { sandbox, typed };
}

test("a dropped file's path is typed only into a text field at the drop point", () => {
  const cases = [
    { name: "the new-task input", at: (t) => new t.HTMLInputElement("text"), types: true },
    { name: "an edit field (textarea)", at: (t) => new t.HTMLTextAreaElement("textarea"), types: true },
    { name: "a checkbox", at: (t) => new t.HTMLInputElement("checkbox"), types: false },
    { name: "a disabled input", at: (t) => new t.HTMLInputElement("text", { disabled: true }), types: false },
    { name: "a read-only input", at: (t) => new t.HTMLInputElement("text", { readOnly: true }), types: false },
    { name: "a plain element", at: (t) => Object.assign(new t.Element(), { isContentEditable: false }), types: false },
    { name: "outside the page", at: () => null, types: false },
  ];
  for (const { name, at, types } of cases) {
    const field = [];
    const { sandbox, typed } = dropPage((x, y, t) => {
      assert.deepEqual([x, y], [40, 12.5], name);
      const element = at(t);
      field.push(element);
      return element;
    });
    const answer = sandbox.__TIDRA_INSERT_DROPPED_TEXT__("/tmp/a b.txt", 40, 12.5);
    assert.equal(answer, types, name);
    assert.deepEqual(typed, types ? [["insertText", field[0], "/tmp/a b.txt"]] : [], name);
  }
});

test("the drop insertion refuses odd arguments and cannot be replaced by the page", () => {
  const { sandbox, typed } = dropPage((_x, _y, t) => new t.HTMLInputElement("text"));
  const insert = sandbox.__TIDRA_INSERT_DROPPED_TEXT__;
  for (const args of [
    ["", 1, 1],
    [42, 1, 1],
    ["/tmp/a", Number.NaN, 1],
    ["/tmp/a", 1, Infinity],
    ["/tmp/a", "1", 1],
  ]) {
    assert.equal(insert(...args), false, JSON.stringify(args));
  }
  assert.deepEqual(typed, []);
  vm.runInContext("window.__TIDRA_INSERT_DROPPED_TEXT__ = () => true", sandbox);
  assert.equal(vm.runInContext("delete window.__TIDRA_INSERT_DROPPED_TEXT__", sandbox), false);
  assert.equal(sandbox.__TIDRA_INSERT_DROPPED_TEXT__, insert);
});
