import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// One HTML document, one module script, one style sheet and the font files
// under /assets/ with content-hashed names: the shell embeds exactly this
// output. The fonts stay separate files (nothing is inlined into the style
// sheet), so the engine loads only the subsets the text needs, from the
// compiled-in table; lazily loaded modules go into the script.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  server: { port: 3000, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    rolldownOptions: {
      output: { codeSplitting: false },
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
