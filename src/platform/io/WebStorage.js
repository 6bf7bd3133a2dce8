// The data folder's way to and from the browser's storage (IndexedDB, in IDBFS's layout: a
// record per file or folder, keyed by its path). IDBFS reads the folder in; the way back is
// ours. IDBFS's own write-back first reads what the storage holds, so a page closed right
// after a save can end before it writes anything; a refused write makes it keep the files it
// did write (half of a save), and a write the browser refuses at its commit (a full disk) is
// never answered, which stops every later save. Here the storage's state is known from the
// read and from each finished write: the files that changed go in one transaction, started
// at once and all or nothing.
mergeInto(LibraryManager.library, {
  $NkStorage__deps: ['$FS', '$IDBFS'],
  $NkStorage: {
    mount: null,
    // Path -> modification time (ms) of every record the storage surely holds; null while
    // it has not been read, and then nothing may be written: a fresh start written over it
    // would replace the player's saves.
    stored: null,
    // The writes under way, each with the paths it puts or deletes: a write started while
    // another is under way takes those again, so that it alone brings the storage to the
    // folder as it is, whether the other commits or not.
    pending: [],
    scheduled: false,
    full: false,

    times: function() {
      var times = {};
      IDBFS.getLocalSet(NkStorage.mount, function(error, local) {
        if (error) throw error;
        Object.keys(local.entries).forEach(function(path) {
          times[path] = local.entries[path]['timestamp'].getTime();
        });
      });
      return times;
    },

    // What the page hears: Module.onStorageFull(true) when the browser refused a write for
    // lack of space, (false) at the first write that goes in after that.
    report: function(error) {
      var full = NkStorage.full;
      if (!error) full = false;
      else if (error.name === 'QuotaExceededError') full = true;
      if (error) console.warn('nightknife: the data could not be saved: ' + error);
      if (full === NkStorage.full) return;
      NkStorage.full = full;
      if (Module.onStorageFull) Module.onStorageFull(full);
    },

    write: function() {
      NkStorage.scheduled = false;
      var local = NkStorage.times();
      var stored = NkStorage.stored;
      var again = {};
      NkStorage.pending.forEach(function(write) {
        write.paths.forEach(function(path) { again[path] = true; });
      });
      var puts = Object.keys(local).filter(function(path) {
        return again[path] || stored[path] !== local[path];
      });
      var deletes = Object.keys(stored).concat(Object.keys(again)).filter(function(path, index, all) {
        return !(path in local) && all.indexOf(path) === index;
      });
      if (!puts.length && !deletes.length) return;
      var db = IDBFS.dbs[NkStorage.mount.mountpoint];
      var write = {paths: puts.concat(deletes)};
      var done = function(error) {
        NkStorage.pending.splice(NkStorage.pending.indexOf(write), 1);
        // Transactions on one store commit in order: after this one the storage holds the
        // folder as it was when this one started.
        if (!error) NkStorage.stored = local;
        NkStorage.report(error);
      };
      var transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (error) {
        NkStorage.report(error);
        return;
      }
      NkStorage.pending.push(write);
      // A request that fails aborts the whole transaction: none of its records change.
      transaction.oncomplete = function() { done(null); };
      transaction.onabort = function() {
        done(transaction.error || write.error || new Error('the write was aborted'));
      };
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      try {
        // Folders before their files; files deleted before their folders.
        puts.sort().forEach(function(path) {
          IDBFS.loadLocalEntry(path, function(error, entry) {
            if (error) throw error;
            store.put(entry, path);
          });
        });
        deletes.sort().reverse().forEach(function(path) { store.delete(path); });
        // Committed now, not once the page's code next idles: the page may be closing.
        if (transaction.commit) transaction.commit();
      } catch (error) {
        write.error = error;
        // A transaction that can no longer be aborted ends by itself, with its event.
        try {
          transaction.abort();
        } catch (ended) {}
      }
    },
  },

  nk_web_storage_open__deps: ['$NkStorage', '$dynCall'],
  nk_web_storage_open: function(folder, ready, context) {
    var path = UTF8ToString(folder);
    var finish = function(error) {
      if (error) {
        console.warn('nightknife: the saved data could not be read: ' + error);
        // The page tells the player that this start's progress will not be kept.
        if (Module.onStorageUnreadable) Module.onStorageUnreadable();
      } else {
        // Once read, the folder is what the storage holds, times and all.
        NkStorage.stored = NkStorage.times();
      }
      dynCall('vi', ready, [context]);
    };
    try {
      FS.mkdirTree(path);
      NkStorage.mount = FS.mount(IDBFS, {}, path).mount;
    } catch (error) {
      finish(error);
      return;
    }
    FS.syncfs(true, finish);
  },

  nk_web_storage_persist__deps: ['$NkStorage'],
  nk_web_storage_persist: function() {
    if (!NkStorage.stored || NkStorage.scheduled) return;
    // One transaction for all the files the running code writes (a save is several), begun
    // as soon as it returns: still within a pagehide or visibilitychange handler.
    NkStorage.scheduled = true;
    queueMicrotask(function() {
      try {
        NkStorage.write();
      } catch (error) {
        NkStorage.report(error);
      }
    });
  },
});
