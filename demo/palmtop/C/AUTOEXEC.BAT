AUTOEXEC for the demo palmtop
PATH C:\;C:\BIN;C:\DOS
SET TEMP=C:\_DAT
