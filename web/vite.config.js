import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

export default defineConfig({
  // The built page works from any folder it is copied to.
  base: './',
  build: {
    // The library's module is ready once imported, through a top-level await.
    target: 'es2022',
    // The module's .wasm is emitted beside the scripts, never inlined.
    assetsInlineLimit: (file) => (file.endsWith('.wasm') ? false : undefined),
  },
  // The package finds its .wasm with new URL('./levorant.wasm', import.meta.url):
  // pre-bundling would move the script away from it.
  optimizeDeps: {
    exclude: ['levorant'],
  },
  // The package is linked from ../js, so the dev server has to serve its .wasm from there.
  server: {
    fs: { allow: [fileURLToPath(new URL('.', import.meta.url)), fileURLToPath(new URL('../js', import.meta.url))] },
  },
  preview: { host: '127.0.0.1' },
});
