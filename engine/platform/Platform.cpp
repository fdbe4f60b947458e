#include "engine/platform/Platform.h"

#include <utility>

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace reef {

#ifdef __EMSCRIPTEN__

namespace {

std::function<void()>& pendingReady() {
  static std::function<void()> ready;
  return ready;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void reef_platform_folder_ready() {
  std::function<void()> ready = std::move(pendingReady());
  pendingReady() = nullptr;
  if (ready) ready();
}

// The page's storage is reached only through IDBFS's whole-folder syncs. They are
// asynchronous and must never overlap, so their state lives on Module: request(ms) asks
// for a write that starts within ms (the page asks with 0 as it is hidden or closed);
// requests while one runs make one more write after it. (JavaScript: no C++ layout.)
// clang-format off
EM_JS(void, reef_mount_folder, (const char* dirUtf8), {
  const dir = UTF8ToString(dirUtf8);
  const save = { timer: 0, busy: false, again: false, usable: false };
  save.run = () => {
    save.timer = 0;
    if (save.busy) {
      save.again = true;
      return;
    }
    save.busy = true;
    FS.syncfs(false, (err) => {
      save.busy = false;
      if (err) console.warn("[W] platform: saving to the browser storage failed (" + err + "); the game goes on in memory");
      if (save.again) {
        save.again = false;
        save.run();
      }
    });
  };
  save.request = (ms) => {
    if (!save.usable) return;
    if (save.busy) {
      save.again = true;
      return;
    }
    if (save.timer && ms > 0) return;
    clearTimeout(save.timer);
    save.timer = setTimeout(save.run, ms);
  };
  save.pending = () => save.usable && (save.timer !== 0 || save.busy || save.again);
  Module.reefSave = save;
  const done = (what) => {
    if (what) console.warn("[W] platform: " + what + "; saves stay in memory for this visit");
    save.usable = !what;
    Module._reef_platform_folder_ready();
  };
  // IDBFS aborts the whole program when the page has no IndexedDB at all.
  if (typeof indexedDB === "undefined" || !indexedDB) {
    FS.mkdirTree(dir);
    done("this browser has no IndexedDB");
    return;
  }
  try {
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    done("the browser storage cannot hold " + dir + " (" + e + ")");
    return;
  }
  FS.syncfs(true, (err) => done(err ? "the browser storage cannot be read (" + err + ")" : ""));
});

// Writes that come together (a catch sets several values) share one sync.
EM_JS(void, reef_save_folder_soon, (), {
  if (Module.reefSave) Module.reefSave.request(250);
});

EM_JS(int, reef_folder_saved, (), {
  return !Module.reefSave || !Module.reefSave.pending();
});
// clang-format on

void Platform::prepareWritableFolder(const std::string& dir, std::function<void()> ready) {
  pendingReady() = std::move(ready);
  reef_mount_folder(dir.c_str());
}

void Platform::writableFolderChanged() { reef_save_folder_soon(); }

bool Platform::writableFolderSaved() { return reef_folder_saved() != 0; }

#else

void Platform::prepareWritableFolder(const std::string&, std::function<void()> ready) {
  if (ready) ready();
}

void Platform::writableFolderChanged() {}

bool Platform::writableFolderSaved() { return true; }

#endif

}  // namespace reef
