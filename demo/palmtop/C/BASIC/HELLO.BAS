10 REM HELLO.BAS - first program on the palmtop
20 CLS
30 PRINT "Hello from the HP 200LX!"
40 INPUT "Your name"; N$
50 PRINT "Nice to meet you, "; N$
60 END
