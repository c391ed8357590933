import { defineConfig } from "vitest/config";
import type { Plugin } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { minify } from "terser";

// The Latin faces of the weights the first screen's text is set in (light,
// regular, medium). The engine asks for a face only once a layout needs it,
// deep in the first drawing, and the page's load, which WebKit waits for
// before it draws the first frame of a page with little text, waits for the
// faces; preloaded, they arrive while the script is parsed.
const FIRST_SCREEN_FACES = /^assets\/inter-latin-(300|400|500)-normal-[\w-]+\.woff2$/;

function preloadFirstScreenFaces(): Plugin {
  return {
    name: "tidra-preload-first-screen-faces",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler: (_html, { bundle }) =>
        Object.keys(bundle ?? {})
          .filter((file) => FIRST_SCREEN_FACES.test(file))
          .sort()
          .map((file) => ({
            tag: "link",
            attrs: { rel: "preload", href: `/${file}`, as: "font", type: "font/woff2", crossorigin: "" },
            injectTo: "head" as const,
          })),
    },
  };
}

// The page is one module script: it loads nothing lazily. The bundler's
// single-chunk mode would also fold lazily loaded modules in, but at the cost
// of wrapping every library module in an initialiser (5 kB of compressed
// script), so the build fails instead if a second chunk ever appears.
function singleScript(): Plugin {
  return {
    name: "tidra-single-script",
    apply: "build",
    generateBundle(_options, bundle) {
      const chunks = Object.values(bundle).filter((file) => file.type === "chunk");
      if (chunks.length !== 1) this.error(`the page must build to one script, not ${chunks.length}`);
    },
  };
}

// A second minifier pass over the bundler's minified script: Terser's
// repeated compression finds what the bundler's single pass leaves (about
// 1 kB of the Brotli-packed script). Only safe transforms: no unsafe or
// property options. Without a source map only, since the pass would leave
// one pointing at the first output.
function secondMinifyPass(): Plugin {
  return {
    name: "tidra-second-minify-pass",
    apply: "build",
    async generateBundle(options, bundle) {
      if (options.sourcemap) return;
      for (const file of Object.values(bundle)) {
        if (file.type !== "chunk") continue;
        const result = await minify(file.code, {
          module: true,
          ecma: 2020,
          compress: { passes: 3 },
          mangle: { toplevel: true },
        });
        if (result.code === undefined) this.error(`the second minifier pass gave no output for ${file.fileName}`);
        file.code = result.code;
      }
    },
  };
}

// One HTML document, one module script, one style sheet and the font files
// under /assets/ with content-hashed names: the shell embeds exactly this
// output. The fonts stay separate files (nothing is inlined into the style
// sheet), so the engine loads only the subsets the text needs, from the
// compiled-in table.
export default defineConfig({
  plugins: [react(), tailwindcss(), preloadFirstScreenFaces(), singleScript(), secondMinifyPass()],
  // The dev server may also serve the contract the page shares with the shell.
  server: { port: 3000, strictPort: true, fs: { allow: [".", "../contract"] } },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    rolldownOptions: {
      // The libraries' "use client" marks mean nothing in a page without a
      // server; the bundler drops them and would say so once per module.
      onwarn(warning, warn) {
        if (warning.code !== "MODULE_LEVEL_DIRECTIVE") warn(warning);
      },
    },
  },
  test: {
    // Every unit test file of the page, wherever it lives below page/.
    include: ["**/*.test.{ts,tsx}"],
    // Generous: whole-range tables share a small, busy machine with other builds.
    testTimeout: 30_000,
  },
});
