// Where drawing goes, read by every drawing routine that draws differently for the screen, the preview and
// the printer. Both values are set only around rendering (a print job, a preview, a metafile) on the one
// drawing thread.
#pragma once

inline constexpr int RENDER_WINDOW = 0;   // an editing window
inline constexpr int RENDER_PREVIEW = 1;  // the print preview or a metafile
inline constexpr int RENDER_PRINTER = 2;  // the printer

inline int theRenderMode = RENDER_WINDOW;

// The printer's resolution in dots per inch (the larger of its two values) while printing; with render mode
// RENDER_PRINTER a one-pixel unit of the drawing code becomes thePrinterDpi / 180 dots.
inline int thePrinterDpi = 600;
