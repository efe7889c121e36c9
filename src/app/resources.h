// The editor's resources: command ids, the strings table, menus, accelerators
// and the toolbar, as constants the main window is built from.
#pragma once

#include <QKeyCombination>
#include <QString>
#include <vector>

namespace ombrix {

enum CommandId : int {
  ID_SEPARATOR = 0,
  IDR_MAINFRAME = 128,
  ID_EXECUTE_RUN = 32772,
  // Commands added to the first menus.
  ID_EXECUTE_STOP = 32800,  // the Run command while a run is going
  ID_EXECUTE_ARGUMENTS = 32801,
  ID_EXECUTE_MESSAGE_BOXES = 32802,
  ID_VIEW_OUTPUT = 32803,
  ID_VIEW_ZOOM_IN = 32804,
  ID_VIEW_ZOOM_OUT = 32805,
  ID_VIEW_ZOOM_RESET = 32806,
  ID_EDIT_FIND_PREVIOUS = 32807,
  ID_EDIT_GOTO_LINE = 32808,
  ID_EDIT_TOGGLE_COMMENT = 32809,
  ID_FILE_PRINT_LINE_NUMBERS = 32810,
  ID_EXECUTE_PARAMETERS = 32850,
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_CLOSE = 57602,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_DIRECT = 57608,
  ID_FILE_PRINT_PREVIEW = 57609,
  ID_FILE_MRU_FILE1 = 57616,
  ID_FILE_MRU_LAST = 57631,
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_FIND = 57636,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_REPEAT = 57640,  // Find Next
  ID_EDIT_REPLACE = 57641,
  ID_EDIT_SELECT_ALL = 57642,
  ID_EDIT_UNDO = 57643,
  ID_EDIT_REDO = 57644,
  ID_WINDOW_SPLIT = 57653,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_HELP_FINDER = 57667,
  ID_CONTEXT_HELP = 57669,
  ID_HELP = 57670,
  ID_DEFAULT_HELP = 57671,
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
};

enum StringId : int {
  AFX_IDS_APP_TITLE = 57344,
  AFX_IDS_IDLEMESSAGE = 57345,
  AFX_IDS_HELPMODEMESSAGE = 57346,
  ID_INDICATOR_CAPS = 59137,
  ID_INDICATOR_NUM = 59138,
  ID_INDICATOR_SCRL = 59139,
};

// The fields of the document strings (string 128), in their order.
enum class DocString { kWindowTitle, kDocName, kFileNewName, kFilterName, kFilterExt,
                       kRegFileTypeId, kRegFileTypeName };

// The text of a string resource, empty when there is none.
QString ResourceString(int id);
// The status-bar prompt of a command (the part before "\n").
QString StatusPrompt(int id);
// The tool tip of a command (the part after "\n"), empty when it has none.
QString ToolTipText(int id);
QString DocumentString(DocString field);

struct MenuItem {
  const char* text;  // null for a separator
  int id;
};

struct MenuPopup {
  const char* title;
  std::vector<MenuItem> items;
};

extern const std::vector<MenuPopup> kMainMenu;

struct Accelerator {
  QKeyCombination key;
  int command;
};

extern const std::vector<Accelerator> kAccelerators;

// Toolbar 128 in order; ID_SEPARATOR stands for a gap. The buttons' images
// follow the same order with the separators left out.
extern const std::vector<int> kToolbarButtons;

// The most-recently-used list: entries, and the widest shown name.
constexpr int kRecentFileCount = 8;
constexpr int kRecentFileDisplayWidth = 30;

}  // namespace ombrix
