// The player's data folder (preferences, screenshots) lives in the page's IndexedDB through
// emscripten's IDBFS: before the game starts the stored folder is read back into the page's file
// system, and after each write the game asks for it to be stored again (engine/platform's
// DataDirChanged). The game writes each file whole under a temporary name and renames it, and one
// store copies the folder in one IndexedDB transaction, so the stored folder holds the old or the
// new file, never a part of one. Stores never overlap: a write during one is stored right after it.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  var dir = "/citygame-data";  // the browser platform's DefaultDataDir
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency("citygame-data");
  FS.syncfs(true, function (error) {
    if (error) err("citygame: the saved data could not be read back (" + error + "); starting with defaults");
    removeRunDependency("citygame-data");
  });
});

// Counts the stores done, so that a test (or the page) knows when a change has reached the disk.
Module["citygameStores"] = 0;
Module["citygameStoreData"] = function () {
  var state = Module["citygameStoreState"] || (Module["citygameStoreState"] = { busy: false, again: false });
  if (state.busy) {
    state.again = true;
    return;
  }
  state.busy = true;
  state.again = false;
  FS.syncfs(false, function (error) {
    if (error) err("citygame: the data folder could not be stored (" + error + ")");
    Module["citygameStores"]++;
    state.busy = false;
    if (state.again) Module["citygameStoreData"]();
  });
};
