// The platform layer; its modules live beside this file.
