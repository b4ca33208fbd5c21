// The editor-control library; its modules live beside this file.
