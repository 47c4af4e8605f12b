// Bundles the adapter into one file: node bundle.mjs ENTRY OUTPUT. Run from beside the installed packages.
import { build } from 'esbuild';

const packages = new URL('./node_modules', import.meta.url).pathname;

await build({
    entryPoints: [process.argv[2]],
    outfile: process.argv[3],
    bundle: true,
    platform: 'node',
    format: 'esm',
    target: 'node22',
    nodePaths: [packages],
    legalComments: 'none',
    logLevel: 'warning',
    // Bundled packages written as CommonJS still call require() for Node's own modules.
    banner: { js: "import { createRequire as __createRequire } from 'node:module'; const require = __createRequire(import.meta.url);" },
});
