# SPDX-License-Identifier: GPL-2.0-or-later
# The one game the window tests play, on X11 and on Wayland, in the window
# and in the replay tool alike: the screen's moving parts and the plan of
# keys. A plan is one step a line:
#   key KEY REPLAY_KEY SECONDS   a key press (the window's key name, then
#                                the replay's), then a pause
#   shot NAME [MASK...]          the picture of a still moment

# Screen rectangles (x,y,w,h) that animate while the game waits, and so
# may show another phase in the window than in the replay:
# the question mark that blinks in the speech balloon at the letter
# prompt (and stays in whichever phase F2 caught it during own-word entry),
question_mark="328,209,8,14"
# the interlude's highlight blocks over "Esc" and over "<TIPKA>",
esc_block="24,383,24,16"
tipka_blocks="123,383,48,16"
# and the figure that hops between its standing and its raised place in
# the interlude after a round that left it standing.
hopping_figure="285,212,78,218"

# The pauses cover what the game does before it reads the next key,
# since keys typed before the prompt comes back are thrown away:
letter=1.0   # the end of a blink (up to 0.5 s) and the key tone
tune=1.3     # that, and the tune of a refused vowel or a repeated letter
walk=1.7     # that, and the walk to the gallows (about 0.6 s)
no_blink=0.5 # the key tone alone: with 6 mistakes nothing blinks
typed=${typed:-0.15}  # own-word entry keeps every key (a test may give more)
cycle=1.5    # the interlude finishes its cycle first (up to 1.1 s)
# Round 1: F2 and an own word with Č and Ž (ŽIČNICA), then a letter,
# the same letter again, a vowel while vowels are refused, wrong letters
# up to the sixth mistake that sends the figure to the gallows, and the
# rest of the word: won with 6 mistakes. Esc in the interlude, and a key
# on the statistics screen ends the program.
game_plan=(
  "shot start $question_mark"
  "key F2 F2 0.5"
  "key zcaron ž $typed"
  "key i i $typed"
  "key ccaron č $typed"
  "key n n $typed"
  "key i i $typed"
  "key c c $typed"
  "key a a $typed"
  "shot own_word $question_mark"
  "key Return Enter $letter"
  "key n n $letter"
  "key n n $tune"
  "key a a $tune"
  "shot refused_vowel $question_mark"
  "key zcaron ž $letter"
  "key b b $letter"
  "key d d $letter"
  "key f f $letter"
  "key g g $letter"
  "key h h $walk"
  "shot six_mistakes"
  "key i i $no_blink"
  "key c c $no_blink"
  "key ccaron č $no_blink"
  "key a a $letter"
  "shot won $esc_block $tipka_blocks"
  "key Escape Esc $cycle"
  "shot statistics"
  "key x x 1.0"
)
