10 REM TEMPCONV.BAS - Celsius to Fahrenheit table
20 CLS : PRINT "  C      F"
30 FOR C = -10 TO 40 STEP 5
40   F = C * 9 / 5 + 32
50   PRINT USING "###   ###.#"; C; F
60 NEXT C
70 END
