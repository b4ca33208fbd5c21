// The link library; its modules live beside this file.
