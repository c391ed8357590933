import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// One HTML document, one module script and one style sheet under /assets/
// with content-hashed names: the shell embeds exactly this output. The font
// files are inlined into the style sheet and lazily loaded modules into the
// script, so nothing else is emitted and the page never fetches more.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  server: { port: 3000, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: (file) => file.endsWith(".woff2") || undefined,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    rolldownOptions: {
      output: { codeSplitting: false },
    },
  },
  test: {
    // Every unit test file of the page, wherever it lives below page/.
    include: ["**/*.test.{ts,tsx}"],
    // Generous: whole-range tables share a small, busy machine with other builds.
    testTimeout: 30_000,
  },
});
