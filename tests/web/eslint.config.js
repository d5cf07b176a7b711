// ESLint's rules for the project's JavaScript (every tracked .js file; .ci/run's lint stage):
// the recommended rules, with the globals of each kind of script. The page's scripts are
// classic scripts that share their top-level constants (FacesKeys, ...): each script's are
// found here, so that a script added to the page needs no line in this file.
'use strict';

const fs = require('fs');
const path = require('path');
const js = require('@eslint/js');
const globals = require('globals');

const root = path.join(__dirname, '../..');
const page = path.join(root, 'hosts/web/page');

// The constants the page's scripts share: each script's top-level "const FacesName", those of
// the scripts made at build time (options.js, ...: each tool writes "const FacesName") and the
// programs' factories (emscripten's EXPORT_NAME).
const shared = {
  Mobedit: 'readonly',
  Tumblemob: 'readonly'
};
const sources = [
  ...fs.readdirSync(page).filter((f) => f.endsWith('.js')).map((f) => path.join(page, f)),
  ...['hosts/web/tools', 'editor/tools'].flatMap(
    (dir) => fs.readdirSync(path.join(root, dir)).map((f) => path.join(root, dir, f))),
];
for (const file of sources) {
  const text = fs.readFileSync(file, 'utf8');
  for (const m of text.matchAll(/^const (Faces[A-Za-z]*)\b/gm)) shared[m[1]] = 'readonly';
  for (const m of text.matchAll(/"const (Faces[A-Za-z]*) = /g)) shared[m[1]] = 'readonly';
}

const node = {...globals.node };

module.exports = [
  js.configs.recommended,
  {
    rules : {
      'no-unused-vars' : ['error', { args : 'none', caughtErrors : 'none', vars : 'local' }],
      // A script declares the constant it shares; the others see it as a global.
      'no-redeclare' : ['error', { builtinGlobals : false }],
      // The terminal and its tests read the programs' escape sequences.
      'no-control-regex' : 'off',
    },
  },
  {
    files : ['hosts/web/page/**/*.js'],
    languageOptions : { sourceType : 'script', globals : {...globals.browser, ...shared } },
  },
  {
    files : ['hosts/web/page/sw.js'],
    languageOptions : { sourceType : 'script', globals : {...globals.serviceworker } },
  },
  {
    files : ['hosts/web/page/make_site.js', 'tests/**/*.js', 'bench/**/*.js'],
    languageOptions : { sourceType : 'commonjs', globals : node },
  },
  {
    // The browser tests and the page's measurements hand functions to the page, which run there.
    files :
          [
            'tests/web/*_test.js', 'tests/web/harness.js', 'tests/web/engines.js',
            'bench/*_goals.js'
          ],
    languageOptions : { globals : {...node, ...globals.browser, ...shared } },
  },
];
