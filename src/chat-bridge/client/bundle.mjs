// Bundles the adapter into one file: node bundle.mjs OUTPUT.
import { build } from 'esbuild';

await build({
    entryPoints: [new URL('./src/main.ts', import.meta.url).pathname],
    outfile: process.argv[2],
    bundle: true,
    platform: 'node',
    format: 'esm',
    target: 'node22',
    legalComments: 'none',
    logLevel: 'warning',
    // Modules bundled as ES modules still call require() for Node's own modules.
    banner: { js: "import { createRequire as __createRequire } from 'node:module'; const require = __createRequire(import.meta.url);" },
});
