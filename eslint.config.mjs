// ESLint for the TypeScript and JavaScript of page/, tests/, bench/ and the
// build and start-up scripts. Run from the repository root: npm run lint
// (or from page/: npm run lint).
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

export default tseslint.config(
  {
    ignores: ["**/node_modules/", "**/dist/", "build/", "build-*/", "page/test-results/", "out/"],
  },
  {
    // Templates: the shell fills in their @NAME@ placeholders before injecting them.
    ignores: ["shell/core/scripts/"],
  },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    // The page runs in the browser; its build config and everything else in Node.
    files: ["page/**/*.{ts,tsx}"],
    ignores: ["page/vite.config.ts"],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ["page/**/*.tsx", "page/view/**/*.ts"],
    ...reactHooks.configs.flat.recommended,
  },
  {
    files: ["page/vite.config.ts", "tests/**", "bench/**", "cmake/**", "scripts/**"],
    languageOptions: { globals: globals.node },
  },
  {
    // Scripts that drive a browser: their callbacks run inside the page.
    files: ["bench/**/*.mjs", "scripts/*.mjs", "tests/page/stillPage.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ["tests/shell/chrome/*.mjs"],
    languageOptions: { globals: globals.node },
  },
  {
    rules: {
      // A leading underscore marks a parameter kept for its position.
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
);
