// The page's options: the URL's args=, read as the programs' start-up reads the command line,
// with the platform's options table (options.js, made from platform/options.h); the options the
// page refuses; and the rule for a file an option names that the page fetches.
//
// State: none.
'use strict';

const FacesArgs = (() => {
  // args= splits at blanks, as a shell would split the same command line, and is read with the
  // options table as the start-up reads it: an option that takes a value has it after its "="
  // (where the name before it is short enough) or in the next argument, and a later one counts
  // over an earlier one. Each option found: its name, its value and where the value stands.
  function read(text) {
    const args = text.split(/\s+/).filter((a) => a.length);
    const found = [];
    for (let i = 0; i < args.length; i++) {
      const equals = args[i].startsWith('--') ? args[i].indexOf('=') : -1;
      const inline = equals >= 0 && equals < FacesOptionNameCapacity;
      const name = inline ? args[i].slice(0, equals) : args[i];
      const row = FacesOptions.find((option) => option.name === name);
      if (!row) continue;
      let value = inline ? args[i].slice(equals + 1) : null;
      if (row.value !== null && !inline && i + 1 < args.length) value = args[++i];
      found.push({ name, value, at: i, inline });
    }
    return { args, found };
  }

  function last(options, name) {
    const all = options.found.filter((option) => option.name === name);
    return all.length ? all[all.length - 1] : null;
  }

  function value(options, name) {
    const option = last(options, name);
    return option ? option.value : null;
  }

  // Options that the page cannot honour (options.js: page false) are refused, never ignored.
  function refused(options) {
    for (const row of FacesOptions) {
      if (!row.page && last(options, row.name)) {
        return row.name + ': not available in the web page; run the native build for it';
      }
    }
    return null;
  }

  // The options that name a file the page fetches before the program starts.
  const fetched = ['--script'];

  // A file of the site folder: a relative path of plain names (letters, digits, "_", "-" and
  // dots, none starting with a dot), so no scheme, no "//", no "..", no query, fragment or
  // escapes, and resolved inside the folder of the page itself. The reason it is not, or null.
  const kSiteName = /^[A-Za-z0-9_][A-Za-z0-9_.-]*(\/[A-Za-z0-9_][A-Za-z0-9_.-]*)*$/;
  function notInSite(name) {
    if (name === null || name === '') return 'names no file';
    if (!kSiteName.test(name)) {
      return 'names "' + name +
             '", which is not a file of this site\'s folder (a relative path of ' +
             'plain names: letters, digits, "_", "-" and dots, none starting with a dot)';
    }
    const folder = new URL('.', location.href);
    const url = new URL(name, folder);
    if (url.origin !== location.origin || !url.pathname.startsWith(folder.pathname) || url.search ||
        url.hash)
      return 'names "' + name + '", which is not a file of this site\'s folder';
    return null;
  }

  return { read, last, value, refused, fetched, notInSite };
})();
