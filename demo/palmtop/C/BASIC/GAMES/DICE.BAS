10 REM DICE.BAS - roll two dice
20 RANDOMIZE TIMER
30 FOR I = 1 TO 5
40   A = INT(RND * 6) + 1 : B = INT(RND * 6) + 1
50   PRINT "Roll"; I; ":"; A; "+"; B; "="; A + B
60 NEXT I
70 END
