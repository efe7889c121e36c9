/*
 * Holds the editor's fixed texts, menus, keys and toolbar order, tied together by command id. The
 * lookups all go through ResourceString, which returns one string whose parts are separated by
 * line breaks; StatusPrompt, ToolTipText and DocumentString each cut out one part. The menu, key
 * and toolbar lists are plain data that refer to commands by the same ids, so a new command needs
 * an entry in each list where it should appear.
 */
#include "app/resources.h"

#include <map>

namespace ombrix {

namespace {

// Seven fields in the order of DocString. The second, kDocName, is empty, and its line break must
// stay, or every later field would move up by one.
const char* const kDocumentStrings =
    "Ombrix\n\nOmbrix\nOmbrix Files (*.bas)\n.BAS\nOmbrix.Document\nOmbrix Document";

// Built on the first call, so it can be used while other globals are still being set up. Command
// texts are "prompt\ntip"; the indicators and the idle texts have no second part.
const std::map<int, const char*>& StringTable() {
  static const std::map<int, const char*> table = {
      {IDR_MAINFRAME, kDocumentStrings},
      {ID_EXECUTE_RUN, "Run script\nRun script"},
      {AFX_IDS_APP_TITLE, "Ombrix"},
      {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
      {AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help"},
      {ID_FILE_NEW, "Create a new document\nNew"},
      {ID_FILE_OPEN, "Open an existing document\nOpen"},
      {ID_FILE_CLOSE, "Close the active document\nClose"},
      {ID_FILE_SAVE, "Save the active document\nSave"},
      {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
      {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
      {ID_FILE_PRINT, "Print the active document\nPrint"},
      {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
      {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
      {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
      {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
      {ID_EDIT_UNDO, "Undo the last action\nUndo"},
      {ID_WINDOW_SPLIT, "Split the active window into panes\nSplit"},
      {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
      {ID_HELP_FINDER, "List Help topics\nHelp Topics"},
      {ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows\nHelp"},
      {ID_HELP, "Display help for current task or command\nHelp"},
      {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
      {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
      {ID_INDICATOR_CAPS, "CAP"},
      {ID_INDICATOR_NUM, "NUM"},
      {ID_INDICATOR_SCRL, "SCRL"},
      {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
      {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
      {ID_EXECUTE_STOP, "Stop the running script\nStop script"},
      {ID_EXECUTE_ARGUMENTS, "Set the arguments this script gets as ClArg[1], ClArg[2], ...\nArguments"},
      {ID_EXECUTE_PARAMETERS, "Set the values of the script's parameters (its PARAM lines) and run it\nParameters"},
      {ID_EXECUTE_MESSAGE_BOXES, "Show the script's messages in boxes, or only in the Output pane\nMessages in boxes"},
      {ID_VIEW_OUTPUT, "Show or hide the Output pane\nToggle Output"},
      {ID_VIEW_ZOOM_IN, "Enlarge the script's text\nZoom In"},
      {ID_VIEW_ZOOM_OUT, "Reduce the script's text\nZoom Out"},
      {ID_VIEW_ZOOM_RESET, "Show the script's text at its normal size\nReset Zoom"},
      {ID_EDIT_FIND, "Find the specified text\nFind"},
      {ID_EDIT_REPEAT, "Find the next occurrence of the text\nFind Next"},
      {ID_EDIT_FIND_PREVIOUS, "Find the previous occurrence of the text\nFind Previous"},
      {ID_EDIT_REPLACE, "Replace specific text with different text\nReplace"},
      {ID_EDIT_GOTO_LINE, "Move to the specified line\nGo To Line"},
      {ID_EDIT_TOGGLE_COMMENT, "Comment or uncomment the selected lines\nComment"},
      {ID_EDIT_SELECT_ALL, "Select the entire document\nSelect All"},
      {ID_EDIT_REDO, "Redo the previously undone action\nRedo"},
      {ID_FILE_PRINT_LINE_NUMBERS, "Print the line numbers beside the script\nPrint Line Numbers"},
  };
  return table;
}

}  // namespace

QString ResourceString(int id) {
  // The whole range of recent file ids, 57616 to 57631, shares one prompt and is answered before
  // the table is searched. It has no line break, so these entries get no tool tip.
  if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) return QStringLiteral("Open this document");
  const auto& table = StringTable();
  const auto it = table.find(id);
  // An id without an entry gives an empty string, not an error. The texts are read as Latin-1, so
  // other characters in the table would come out wrong.
  return it == table.end() ? QString() : QString::fromLatin1(it->second);
}

// A text without a line break is returned whole: "CAP" stays "CAP".
QString StatusPrompt(int id) { return ResourceString(id).section(QLatin1Char('\n'), 0, 0); }

// For ID_FILE_NEW, "Create a new document\nNew" gives "New"; with no second part the result is
// empty.
QString ToolTipText(int id) { return ResourceString(id).section(QLatin1Char('\n'), 1, 1); }

// The enum's value is the index of the field, so kFilterExt, 4, gives ".BAS". Reordering DocString
// or the string alone would mix the fields up.
QString DocumentString(DocString field) {
  return ResourceString(IDR_MAINFRAME).section(QLatin1Char('\n'), static_cast<int>(field),
                                               static_cast<int>(field));
}

// In a label "&" marks the mnemonic and the part after the tab is the key shown. That key is only
// text here; the key itself stands in kAccelerators, so a change must be made in both. Separators
// have a null text, so check for them before using it. "Recent File" is a single item with the
// first id of the recent file range. The extern declaration in resources.h makes this const list
// visible to other files.
const std::vector<MenuPopup> kMainMenu = {
    {"&File",
     {{"&New\tCtrl+N", ID_FILE_NEW},
      {"&Open...\tCtrl+O", ID_FILE_OPEN},
      {"&Close\tCtrl+W", ID_FILE_CLOSE},
      {"&Save\tCtrl+S", ID_FILE_SAVE},
      {"Save &As...", ID_FILE_SAVE_AS},
      {nullptr, ID_SEPARATOR},
      {"&Print...\tCtrl+P", ID_FILE_PRINT},
      {"Print Pre&view", ID_FILE_PRINT_PREVIEW},
      {"P&rint Setup...", ID_FILE_PRINT_SETUP},
      {"Print &Line Numbers", ID_FILE_PRINT_LINE_NUMBERS},
      {nullptr, ID_SEPARATOR},
      {"Recent File", ID_FILE_MRU_FILE1},
      {nullptr, ID_SEPARATOR},
      {"E&xit", ID_APP_EXIT}}},
    {"&Edit",
     {{"&Undo\tCtrl+Z", ID_EDIT_UNDO},
      {"&Redo\tCtrl+Y", ID_EDIT_REDO},
      {nullptr, ID_SEPARATOR},
      {"Cu&t\tCtrl+X", ID_EDIT_CUT},
      {"&Copy\tCtrl+C", ID_EDIT_COPY},
      {"&Paste\tCtrl+V", ID_EDIT_PASTE},
      {"Select &All\tCtrl+A", ID_EDIT_SELECT_ALL},
      {nullptr, ID_SEPARATOR},
      {"&Find...\tCtrl+F", ID_EDIT_FIND},
      {"Find &Next\tF3", ID_EDIT_REPEAT},
      {"Find Pre&vious\tShift+F3", ID_EDIT_FIND_PREVIOUS},
      {"R&eplace...\tCtrl+H", ID_EDIT_REPLACE},
      {"&Go To Line...\tCtrl+G", ID_EDIT_GOTO_LINE},
      {nullptr, ID_SEPARATOR},
      {"Co&mment/Uncomment\tCtrl+/", ID_EDIT_TOGGLE_COMMENT}}},
    {"E&xecute",
     {{"Run\tCtrl+R", ID_EXECUTE_RUN},
      {nullptr, ID_SEPARATOR},
      {"&Arguments...", ID_EXECUTE_ARGUMENTS},
      {"&Parameters...", ID_EXECUTE_PARAMETERS},
      {"&Messages in boxes", ID_EXECUTE_MESSAGE_BOXES}}},
    {"&View",
     {{"&Toolbar", ID_VIEW_TOOLBAR},
      {"&Status Bar", ID_VIEW_STATUS_BAR},
      {"S&plit", ID_WINDOW_SPLIT},
      {"&Output", ID_VIEW_OUTPUT},
      {nullptr, ID_SEPARATOR},
      {"Zoom &In\tCtrl++", ID_VIEW_ZOOM_IN},
      {"Zoom &Out\tCtrl+-", ID_VIEW_ZOOM_OUT},
      {"&Reset Zoom\tCtrl+0", ID_VIEW_ZOOM_RESET}}},
    {"&Help", {{"&Help Topics", ID_HELP_FINDER}, {nullptr, ID_SEPARATOR}, {"&About Ombrix...", ID_APP_ABOUT}}},
};

// A command may have several keys, as undo has Ctrl+Z and Alt+Backspace, but each key stands here
// once; Qt treats a shortcut bound twice as ambiguous and triggers neither action. A key without a
// modifier needs the explicit QKeyCombination, while a modifier joined with "|" already gives one.
// Zoom in also takes Ctrl+=, for layouts where plus is the shifted equals key.
const std::vector<Accelerator> kAccelerators = {
    {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
    {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
    {Qt::CTRL | Qt::Key_R, ID_EXECUTE_RUN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
    {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
    {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
    {QKeyCombination(Qt::Key_F1), ID_HELP},
    {Qt::SHIFT | Qt::Key_F1, ID_CONTEXT_HELP},
    {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
    {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
    {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
    {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
    // Keys of the added commands.
    {Qt::CTRL | Qt::Key_W, ID_FILE_CLOSE},
    {Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, ID_EDIT_REDO},
    {Qt::CTRL | Qt::Key_A, ID_EDIT_SELECT_ALL},
    {Qt::CTRL | Qt::Key_F, ID_EDIT_FIND},
    {QKeyCombination(Qt::Key_F3), ID_EDIT_REPEAT},
    {Qt::SHIFT | Qt::Key_F3, ID_EDIT_FIND_PREVIOUS},
    {Qt::CTRL | Qt::Key_H, ID_EDIT_REPLACE},
    {Qt::CTRL | Qt::Key_G, ID_EDIT_GOTO_LINE},
    {Qt::CTRL | Qt::Key_Slash, ID_EDIT_TOGGLE_COMMENT},
    {Qt::CTRL | Qt::Key_Plus, ID_VIEW_ZOOM_IN},
    {Qt::CTRL | Qt::Key_Equal, ID_VIEW_ZOOM_IN},
    {Qt::CTRL | Qt::Key_Minus, ID_VIEW_ZOOM_OUT},
    {Qt::CTRL | Qt::Key_0, ID_VIEW_ZOOM_RESET},
};

// Moving a button means moving its image as well. Counted from 0, ID_EXECUTE_RUN is entry 8 here,
// but two separators come before it, so its image is number 6.
const std::vector<int> kToolbarButtons = {
    ID_FILE_NEW, ID_FILE_OPEN,   ID_FILE_SAVE,  ID_SEPARATOR, ID_EDIT_CUT,  ID_EDIT_COPY,   ID_EDIT_PASTE,
    ID_SEPARATOR, ID_EXECUTE_RUN, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP,
};

}  // namespace ombrix
