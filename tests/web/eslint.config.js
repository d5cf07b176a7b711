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

// The constants the page's scripts share: each script's top-level "const FacesName", the
// scripts made at build time (options.js, scan_codes.js, editor_commands.js) and the programs'
// factories (emscripten's EXPORT_NAME).
const shared = { FacesOptions: 'readonly', FacesScan: 'readonly', FacesEditorCommands: 'readonly',
  Mobedit: 'readonly', Tumblemob: 'readonly' };
for (const file of fs.readdirSync(page).filter((f) => f.endsWith('.js'))) {
  const text = fs.readFileSync(path.join(page, file), 'utf8');
  for (const m of text.matchAll(/^const (Faces[A-Za-z]*)\b/gm)) shared[m[1]] = 'readonly';
}

const node = { ...globals.node };

module.exports = [
  js.configs.recommended,
  {
    rules: {
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none', vars: 'local' }],
      // A script declares the constant it shares; the others see it as a global.
      'no-redeclare': ['error', { builtinGlobals: false }],
      // The terminal and its tests read the programs' escape sequences.
      'no-control-regex': 'off',
    },
  },
  {
    files: ['hosts/web/page/**/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, ...shared } },
  },
  {
    files: ['hosts/web/page/sw.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['hosts/web/page/make_site.js', 'tests/**/*.js', 'bench/**/*.js'],
    languageOptions: { sourceType: 'commonjs', globals: node },
  },
  {
    // The browser tests and the page's measurements hand functions to the page, which run there.
    files: ['tests/web/*_test.js', 'tests/web/harness.js', 'bench/web_goals.js'],
    languageOptions: { globals: { ...node, ...globals.browser, ...shared } },
  },
];
