#pragma once
// The command ids of the menus, toolbars, status panes and context menus: the main frame, the document
// frames, the text and page windows and the print preview send and answer these. Every id is defined here
// once.

// Status panes and toggles of the document frame.
inline constexpr int ID_VIEW_ZOOM_BAR = 121;
inline constexpr int ID_DISPLAY_SCALE = 122;
inline constexpr int ID_AUTO_WIDEN = 152;
inline constexpr int ID_DECIMALS = 153;
inline constexpr int ID_STATUS_TYPESET = 190;
inline constexpr int ID_STATUS_INSERT = 191;
inline constexpr int ID_STATUS_RULE_PROTECT = 192;
inline constexpr int ID_LINE_PANE = 193;
inline constexpr int ID_COLUMN_PANE = 194;

// Items of the page window.
inline constexpr int ID_OLE_EDIT_SELECTION = 2009;  // resets an item's size
inline constexpr int kItemCommandChangeSource = 2012;
inline constexpr int ID_INSERT_PICTURE_BOX = 2025;
inline constexpr int ID_INSERT_TEXT_BOX = 2026;

// The editor's own commands.
inline constexpr int ID_ESCAPE = 32768;
inline constexpr int ID_VIEW_GRID = 32771;
inline constexpr int ID_VIEW_CODES = 32772;
inline constexpr int ID_VIEW_RULERS = 32773;
inline constexpr int ID_VIEW_STATUS_COLUMN = 32774;
inline constexpr int ID_VIEW_SCROLL_BARS = 32776;
inline constexpr int ID_NORMAL_PAGE = 32781;
inline constexpr int ID_PAPER_VIEW = 32782;
// The four shapes, in this order: rectangle, round rectangle, lozenge, circle.
inline constexpr int ID_INSERT_RECT = 32789;
inline constexpr int ID_INSERT_ROUND_RECT = 32790;
inline constexpr int ID_INSERT_LOZENGE = 32791;
inline constexpr int ID_INSERT_CIRCLE = 32792;
inline constexpr int ID_SWITCH_WINDOW = 32794;
inline constexpr int ID_TEXT_FONT = 32795;
inline constexpr int ID_INSERT_PRINT_DECORATION = 32796;
inline constexpr int ID_PAGE_SETUP = 32797;
inline constexpr int ID_PRINT_SETTINGS = 32798;
inline constexpr int ID_PREVIEW_ONE = 32804;
inline constexpr int ID_PREVIEW_TWO = 32814;
inline constexpr int ID_PREVIEW_GOTO = 32815;
inline constexpr int ID_INSERT_OLD_PCX = 32819;
inline constexpr int ID_NEXT_WINDOW = 32820;
// The four table tools, in this order (tool 1 to 4 of the document).
inline constexpr int ID_TABLE_TOOL_DRAW = 32821;
inline constexpr int ID_TABLE_TOOL_THIN = 32822;
inline constexpr int ID_TABLE_TOOL_THICK = 32823;
inline constexpr int ID_TABLE_TOOL_ERASE = 32824;
inline constexpr int ID_FILE_TEMPLATE_MANAGER = 32825;
inline constexpr int ID_HELP_USER_NOTICE = 32826;
inline constexpr int ID_PAGE_WINDOW = 32827;
inline constexpr int ID_COMBINED_WINDOW = 32828;
inline constexpr int ID_TEXT_WINDOW = 32829;
inline constexpr int ID_SWAP_ARRANGEMENT = 32830;
inline constexpr int ID_FILE_SAVE_ALL = 32831;
inline constexpr int ID_INSERT_SYMBOL = 32834;
inline constexpr int ID_CHANGE_BLOCK_KIND = 32835;
inline constexpr int ID_INSERT_TABLE = 32847;
inline constexpr int ID_AUTO_CALCULATE = 32851;
inline constexpr int ID_FIND_REPLACE = 32852;

// Framework commands.
inline constexpr int ID_FILE_NEW = 0xE100;
inline constexpr int ID_FILE_OPEN = 0xE101;
inline constexpr int ID_FILE_CLOSE = 0xE102;
inline constexpr int ID_FILE_SAVE = 0xE103;
inline constexpr int ID_FILE_SAVE_AS = 0xE104;
inline constexpr int ID_FILE_PRINT = 0xE107;
inline constexpr int ID_FILE_PRINT_DIRECT = 0xE108;
inline constexpr int ID_FILE_PRINT_PREVIEW = 0xE109;
inline constexpr int ID_EDIT_CLEAR = 0xE120;
inline constexpr int ID_EDIT_COPY = 0xE122;
inline constexpr int ID_EDIT_CUT = 0xE123;
inline constexpr int ID_EDIT_PASTE = 0xE125;
inline constexpr int kEditPasteLink = 0xE126;
inline constexpr int ID_EDIT_PASTE_SPECIAL = 0xE127;
inline constexpr int ID_WINDOW_ARRANGE = 0xE130;
inline constexpr int ID_WINDOW_CASCADE = 0xE132;
inline constexpr int ID_WINDOW_TILE_HORZ = 0xE133;
inline constexpr int ID_WINDOW_SPLIT = 0xE135;
inline constexpr int ID_APP_ABOUT = 0xE140;
inline constexpr int ID_APP_EXIT = 0xE141;
inline constexpr int ID_HELP_INDEX = 0xE142;
inline constexpr int ID_HELP_FINDER = 0xE143;
inline constexpr int ID_HELP_USING = 0xE145;
inline constexpr int ID_FILE_SEND_MAIL = 0xE146;
inline constexpr int ID_HELP = 0xE148;
inline constexpr int ID_CONTEXT_HELP = 0xE149;
inline constexpr int ID_OLE_EDIT_PROPERTIES = 0xE14A;
inline constexpr int kInsertObject = 0xE200;
inline constexpr int kItemCommandProperties = 0xE204;
inline constexpr int ID_OLE_VERB_FIRST = 0xE210;
inline constexpr int ID_VIEW_TOOLBAR = 0xE800;
inline constexpr int ID_VIEW_STATUS_BAR = 0xE801;

// The print preview's toolbar.
inline constexpr int ID_PREVIEW_CLOSE = 0xE300;
inline constexpr int ID_PREVIEW_NEXT = 0xE302;
inline constexpr int ID_PREVIEW_PREV = 0xE303;
inline constexpr int ID_PREVIEW_PRINT = 0xE304;
inline constexpr int ID_PREVIEW_ZOOM_IN = 0xE305;
inline constexpr int ID_PREVIEW_ZOOM_OUT = 0xE306;
