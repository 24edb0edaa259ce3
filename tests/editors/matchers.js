// Runs the regular expressions of a GitHub problem-matcher file or a VS Code
// tasks.json, as JavaScript regular expressions, over files of explanations,
// and prints what each line gives: "FILE LINE:COLUMN:SEVERITY" for a line with
// a place, "FILE NAME:-:SEVERITY" for one about a file as a whole, "FILE
// -:-:SEVERITY" for one about the command line (severity e or w). A line that
// two patterns take is a fault: the runner would report it twice.
//   node matchers.js MATCHERS.json EXPLANATIONS...
'use strict';
const fs = require('fs');

const [, , matcherFile, ...files] = process.argv;
const json = JSON.parse(fs.readFileSync(matcherFile, 'utf8'));
const matchers = json.problemMatcher || json.tasks.flatMap((task) => task.problemMatcher);
const patterns = matchers.flatMap((m) => (Array.isArray(m.pattern) ? m.pattern : [m.pattern]));
if (patterns.length === 0) throw new Error(`no patterns in ${matcherFile}`);
const compiled = patterns.map((p) => ({ ...p, re: new RegExp(p.regexp) }));

let faults = 0;
for (const file of files) {
  for (const line of fs.readFileSync(file, 'latin1').split('\n')) {
    const taken = [];
    for (const p of compiled) {
      const m = p.re.exec(line);
      if (!m) continue;
      const severity = m[p.severity] === 'warning' ? 'w' : m[p.severity] === 'error' ? 'e' : '?';
      const where = p.line ? `${m[p.line]}:${m[p.column]}` : p.file ? `${m[p.file]}:-` : '-:-';
      taken.push(`${file} ${where}:${severity}`);
    }
    if (taken.length > 1) {
      console.error(`taken by ${taken.length} patterns: ${line}`);
      faults += 1;
    }
    for (const t of taken) console.log(t);
  }
}
process.exit(faults ? 1 : 0);
