// The main window lives in this folder.
