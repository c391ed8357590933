// The page's single view: background, the glass panel with header, card list
// and new-task bar, and the shortcuts hint, the shortcuts dialog and the
// restore dialog above everything.
import { AnimatePresence, domMin, LazyMotion, m, MotionConfig } from "motion/react";
import { useEffect, useLayoutEffect } from "react";
import { Background, GlassBackdrop } from "./Background";
import { useController, useSnapshot } from "./controller";
import { panelEntrance } from "./elementMotion";
import { kindDefaults } from "./motion";
import { Header } from "./Header";
import { NewTaskBar } from "./NewTaskBar";
import { perfMark, PERF_MARKS_ENABLED } from "./perfMarks";
import { RestoreDialogHost } from "./RestoreDialog";
import { ShortcutsDialog } from "./ShortcutsDialog";
import { ShortcutsHint } from "./ShortcutsHint";
import { TaskList } from "./list/TaskList";
import { SyncOverlays } from "./sync/SyncOverlays";

// The motion set-up is drawn once: the lazy-feature provider hands out a new
// context value at each of its drawings, which would draw every card again.
export function App() {
  return (
    // Every motion runs whatever the system's reduce-motion setting says; a
    // motion without timing of its own takes its property kind's preset. Only
    // the animation features are loaded: the page slides cards and drags them
    // with its own code, and no element reacts to hover or press through
    // motion.
    <LazyMotion features={domMin} strict>
      <MotionConfig reducedMotion="never" transition={kindDefaults}>
        <PageView />
      </MotionConfig>
    </LazyMotion>
  );
}

/**
 * The benchmark's commit and effects marks: drawn again at every change, and
 * last in the view, so its layout effect runs after every other one of the
 * commit and its passive effect after every other passive one.
 */
function CommitMarks() {
  useSnapshot((s) => s);
  useLayoutEffect(() => perfMark("commit:end"));
  useEffect(() => perfMark("effects:end"));
  return null;
}

// Each part of the view selects its own piece of the snapshot, so a change
// draws only the parts whose piece changed: the panel and its header stay.
function PageView() {
  const controller = useController();
  const hintVisible = useSnapshot((s) => s.preferences.hintVisible);
  const shortcutsDialogOpen = useSnapshot((s) => s.shortcutsDialogOpen);
  return (
    <div className="min-h-screen overflow-hidden bg-theme-bg">
      <Background />
      <m.div {...panelEntrance} className="relative z-10 flex min-h-screen w-full flex-col">
        <GlassBackdrop />
        {/* The panel's content is a stacking context of its own, above the
            backdrop's layer: otherwise every positioned element in it (each
            check button, each task's text) would be given a layer of its own
            to stay above the backdrop, and any animation in the list would
            add and drop layers for every row after it. */}
        <div className="relative isolate flex flex-1 flex-col">
          {/* The glass's top edge line sits on the highlight: the backdrop covers the panel's own painting. */}
          <div
            aria-hidden="true"
            className={
              "pointer-events-none absolute inset-x-0 top-0 z-[1] h-28 " +
              "bg-linear-to-b/oklab from-white/20 via-white/6 to-transparent dark:from-white/10 dark:via-white/3 " +
              "shadow-[inset_0_1px_0_rgba(255,255,255,0.28)] dark:shadow-[inset_0_1px_0_rgba(255,255,255,0.08)]"
            }
          />
          <Header />
          <TaskList />
          <NewTaskBar />
        </div>
      </m.div>
      <AnimatePresence>
        {hintVisible && <ShortcutsHint key="hint" onDismiss={() => controller.dispatch({ type: "dismissHint" })} />}
      </AnimatePresence>
      <AnimatePresence>
        {shortcutsDialogOpen && (
          <ShortcutsDialog
            key="dialog"
            onClose={() => controller.dispatch({ type: "setShortcutsDialogOpen", open: false })}
          />
        )}
      </AnimatePresence>
      <RestoreDialogHost />
      <SyncOverlays />
      {PERF_MARKS_ENABLED && <CommitMarks />}
    </div>
  );
}
