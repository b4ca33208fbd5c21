10 REM GUESS.BAS - guess the number
20 RANDOMIZE TIMER
30 N = INT(RND * 100) + 1 : T = 0
40 INPUT "Guess (1-100)"; G : T = T + 1
50 IF G < N THEN PRINT "Higher" : GOTO 40
60 IF G > N THEN PRINT "Lower" : GOTO 40
70 PRINT "Right in"; T; "tries"
80 END
