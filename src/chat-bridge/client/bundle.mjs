// Bundles the adapter into one file: node bundle.mjs ENTRY OUTPUT [LICENCES]. Run from beside the installed
// packages. With LICENCES, the licence text of each package that went into the bundle is written to that folder,
// with packages.json naming each one's version, declared licence and text file (null where it ships none).
import { build } from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';

const packages = new URL('./node_modules', import.meta.url).pathname;
const licences = process.argv[4];

const result = await build({
    entryPoints: [process.argv[2]],
    outfile: process.argv[3],
    bundle: true,
    platform: 'node',
    format: 'esm',
    target: 'node22',
    nodePaths: [packages],
    legalComments: 'none',
    logLevel: 'warning',
    metafile: Boolean(licences),
    // Bundled packages written as CommonJS still call require() for Node's own modules.
    banner: { js: "import { createRequire as __createRequire } from 'node:module'; const require = __createRequire(import.meta.url);" },
});

if (licences) {
    // The innermost node_modules/NAME of each input is the package it came from.
    const names = new Set();
    for (const input of Object.keys(result.metafile.inputs)) {
        const found = [...input.matchAll(/node_modules\/((?:@[^/]+\/)?[^/]+)/g)];
        if (found.length > 0) names.add(found[found.length - 1][1]);
    }
    fs.rmSync(licences, { recursive: true, force: true });
    fs.mkdirSync(licences, { recursive: true });
    const listed = [];
    for (const name of [...names].sort()) {
        const folder = path.join(packages, name);
        const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'package.json'), 'utf8'));
        const textFile = fs.readdirSync(folder).sort().find(file => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(file));
        let text = null;
        if (textFile) {
            text = `npm-${name.replace('@', '').replace('/', '-')}.txt`;
            fs.copyFileSync(path.join(folder, textFile), path.join(licences, text));
        }
        listed.push({ name, version: manifest.version, license: manifest.license ?? null, text });
    }
    fs.writeFileSync(path.join(licences, 'packages.json'), JSON.stringify(listed, null, 2) + '\n');
}
