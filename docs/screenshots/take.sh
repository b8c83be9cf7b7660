#!/usr/bin/env bash
# Takes the contact sheet: every screen a player meets, at one window size, into OUT.
# usage: docs/screenshots/take.sh WxH OUT [BINARY] [PARTS]   (needs a display: run it under xvfb-run -a)
# PARTS: some of first timed bonus lose shop (default all of them).
# The later sub-levels are reached headless first (the bot plays them in a second), then shown in
# the window from the saved progress.
set -u
size=${1:-540x960}; out=${2:-docs/screenshots/sheet}; bin=${3:-./build/release/tossball}
parts=" ${4:-first timed bonus lose shop} "
want() { [[ $parts == *" $1 "* ]]; }
w=${size%x*}; h=${size#*x}
mkdir -p "$out"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cx=$((w / 2)); y0=$((h / 8)); y1=$((h * 5 / 8))
S() { echo "screenshot $out/$1-$size.png"; }
# name, data folder, options, script text
run() {
    printf '%s\n' "$4" > "$work/$1.txt"
    # shellcheck disable=SC2086
    timeout 600 "$bin" --size "$size" --seed 3 --data-dir "$2" $3 --script "$work/$1.txt" \
        > "$out/$1.log" 2>&1 || echo "$1: exit $?" >&2
}
# A data folder whose progress has reached sub-level SUB (0-based) of the first level.
reach() {
    printf 'await state Game_MainMenu_State 10\nawait sub_level %s 3000\nframes 5\n' "$2" > "$work/reach.txt"
    "$bin" --headless --autoplay --seed 3 --data-dir "$1" --script "$work/reach.txt" --quiet > /dev/null ||
        echo "reach $2: exit $?" >&2
}

want first && run first "$work/d1" "" "await state Game_MainMenu_State 10
frames 40
$(S consent)
click Button_Consent_No
wait 1
$(S menu)
click ButtonStart
await tutorial 0 5
wait 1
$(S tutorial)
click Button_Tutorial_Next
click Button_Tutorial_Done
await players.1.can_shoot true 10
swipe $cx $y0 $cx $y1 0.15
wait 0.35
$(S throw)
await players.1.score 1 6
frames 20
$(S hit)
await players.1.can_shoot true 10
swipe $cx $y0 $((w / 20)) $((h * 3 / 8)) 0.15
wait 4.0
$(S miss)
click Button_Pause
frames 10
$(S pause)
click Button_Resume
autoplay on
await state Game_Win_State 120
autoplay off
wait 2.5
$(S win)"

want timed && reach "$work/d2" 1 && run timed "$work/d2" "" "await state Game_MainMenu_State 10
click ButtonStart
await tutorial 1 20
wait 1
$(S tutorial_timed)
click Button_Tutorial_Done
wait 5
$(S timed)"

want bonus && reach "$work/d3" 3 && run bonus "$work/d3" "" "await state Game_MainMenu_State 10
click ButtonStart
await tutorial 2 20
click Button_Tutorial_Done
wait 0.9
$(S bonus_intro)
await players.1.can_shoot true 5
swipe $cx $y0 $cx $y1 0.15
wait 1.2
$(S bonus)"

want lose && run lose "$work/d4" "--autoplay --autoplay-error 40" "await state Game_MainMenu_State 10
click Button_Consent_No
await state Game_Lose_State 200
autoplay off
wait 2.5
$(S lose)"

# The shop: coins from two rewarded adverts, a ball drawn in view, then an outfit drawn headless
# and put on in the window.
want shop || exit 0
run shop "$work/d5" "" "await state Game_MainMenu_State 10
click Button_Consent_No
await ads.reward_loaded true 30
wait 2.5
click Button_Claim
ad earn
ad close
wait 3
await ads.reward_loaded true 30
wait 2.5
click Button_Claim
ad earn
ad close
wait 3
click Button_Shop
wait 1.5
$(S shop_ball)
click Button_Draw_Ball
wait 1
$(S draw)
wait 3"
claim=('await ads.reward_loaded true 30' 'wait 2.5' 'click Button_Claim' 'ad earn' 'ad close' 'wait 3')
printf '%s\n' 'await state Game_MainMenu_State 10' 'click Button_Consent_No' "${claim[@]}" "${claim[@]}" 'click Button_Shop' 'wait 1' 'click Button_Clothes' 'wait 1' 'click Button_Draw_Clothes' \
    'wait 4' 'dump' > "$work/draw.txt"
item=$("$bin" --headless --seed 3 --data-dir "$work/d6" --script "$work/draw.txt" --quiet |
    sed -n 's/.*"owned_clothes":\[\([0-9,]*\)\].*/\1/p' | tr ',' '\n' | sort -n | tail -1)
run outfit "$work/d6" "" "await state Game_MainMenu_State 10
wait 1
click Button_Shop
wait 1
click Button_Clothes
wait 1
click Clothes_Item_${item:-1}
wait 1.5
$(S shop_outfit)"
