# The real window's cases, one table for every program that shows it: the
# Qt window on Linux and zort.exe under Wine. Sourced by
# real-window-test.sh, which starts the program for each case
# ($program, $main_window) and offers fail, eventually, wait_for_dialog,
# open_menu, close_box, expect_no_box, expect_selected, expect_text and
# copied_selection. Each check waits for its condition: keys go out only
# once the window that is to take them has the focus.

# At start-up the field is entered: its whole text is selected, so a
# refused key leaves a blank, edited field (Escape brings it back).
startup_selects_the_field() {
    expect_selected "__-___"
    xdotool type --delay 80 "00950"
    xdotool key Return
    expect_selected "00-950"
}

found_code_selects_the_code() {
    xdotool type --delay 80 "31000"
    xdotool key Return
    expect_no_box "Informacja" 0
    expect_selected "31-000"
}

not_found_box_then_the_code_selected() {
    xdotool type --delay 80 "99999"
    xdotool key Return
    close_box "Informacja"
    expect_selected "99-999"
    xdotool type --delay 80 "31000"
    xdotool key Return
    expect_no_box "Informacja" 0
    expect_selected "31-000"
}

partial_code_not_found_then_refusal() {
    xdotool type --delay 80 "9"
    xdotool key Return
    close_box "Informacja"
    close_box "$title" 2 # the invalid-input report follows the result
    expect_selected "_" # the first blank position
}

info_box_then_the_code_selected() {
    xdotool type --delay 80 "31000"
    xdotool key Tab  # to Szukaj
    xdotool key Tab  # to Koniec
    xdotool key Tab  # to the list
    xdotool key Tab  # to Info
    xdotool key space
    close_box "Informacja"
    expect_selected "31-000"
}

library_error_then_the_code_selected() {
    rm -f "$work/app/zort.dll"
    xdotool type --delay 80 "31000"
    xdotool key Return
    close_box "Error"
    expect_selected "31-000"
}

escape_restores_the_code() {
    xdotool type --delay 80 "31000"
    xdotool key Return
    expect_selected "31-000"
    xdotool type --delay 80 "12"
    xdotool key Escape
    expect_selected "31-000"
}

exit_test_by_tab_and_by_click() {
    xdotool type --delay 80 "12"
    xdotool key Tab
    close_box "$title" 2
    expect_selected "_"
    # A click on "Koniec" is refused: the program goes on.
    xdotool mousemove --window "$main_window" 160 200 click 1
    close_box "$title" 2
    kill -0 "$program" 2>/dev/null || fail "Koniec acted on a refused exit"
    xdotool key Escape
    xdotool mousemove --window "$main_window" 160 200 click 1
    eventually "$patience" program_ended || fail "Koniec did not end the program"
}
program_ended() { ! kill -0 "$program" 2>/dev/null; }

# Entering the field by a click puts the caret at the click: here before
# the first digit, which the next digit then replaces.
click_puts_the_caret_at_the_click() {
    xdotool type --delay 80 "12345"
    xdotool key Tab # to Szukaj: a whole code may be left
    xdotool mousemove --window "$main_window" 131 38 click 1
    xdotool type --delay 80 "9"
    xdotool key ctrl+a
    expect_selected "92-345"
}

# The window manager shows the program's own icon, 32 by 32.
window_has_its_icon() {
    xprop -id "$main_window" _NET_WM_ICON 2>/dev/null | grep -q "Icon (32 x 32)" ||
        fail "no 32x32 icon on the window"
}

# After a paste the next digit goes on past the dash: none is lost.
paste_then_type_keeps_every_digit() {
    printf "98" | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+v
    xdotool type --delay 80 "765"
    xdotool key Return
    close_box "Informacja" # 98-765 is not in the sample library
    expect_selected "98-765"
}

# The boxes' Polish letters do not depend on the system's code page: the
# empty-code box is found by its caption.
polish_letters_in_the_box_captions() {
    xdotool key Return
    close_box "Błąd"
    expect_selected "__-___" # the focus stayed in the field, the whole text selected
}

# Without its library the program says so before its window takes input,
# and ends with status 3 once the box is closed.
missing_library_ends_the_program() {
    stop_program
    rm -f "$work/app/zort.dll"
    launch
    program=$!
    pids+=("$program")
    close_box "Błąd"
    local status=0
    eventually "$patience" program_ended
    wait "$program" || status=$?
    [ "$status" -eq 3 ] || fail "ended with status $status, not 3"
}

find_title="Znajdź miejscowość"
log_title="Dziennik łączności (ADIF)"
award_title="Strona dyplomu z dziennika"

clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# Ctrl+O's dialog, each log added through the open dialog by "Dodaj
# dziennik…", which has the focus; the dialog stays open.
award_dialog_with() { # log...
    xdotool key ctrl+o
    wait_for_dialog "$award_title" || { fail "no award dialog"; return 1; }
    local log
    for log in "$@"; do
        xdotool key space
        wait_for_dialog "$log_title" || { fail "no open dialog"; return 1; }
        xdotool type --delay 40 "$(dialog_path "$log")"
        xdotool key Return
        expect_no_box "$log_title" 0
        wait_for_dialog "$award_title" || { fail "the award dialog lost the focus"; return 1; }
    done
}

# Ctrl+F, a town that names one region, Enter: the window shows the region
# as the first code of its range would, that code selected in the field.
find_a_town_shows_its_region() {
    xdotool key ctrl+f
    wait_for_dialog "$find_title" || { fail "no find dialog"; return; }
    xdotool type --delay 80 "Zakopane"
    xdotool key Return
    expect_no_box "$find_title" 0
    expect_no_box "Informacja" 0
    expect_selected "34-500" # Zakopane's own code
    expect_text "$title" "tatrzański"
    expect_text "$title" "KZ"
}

find_an_unknown_town_says_so() {
    xdotool key ctrl+f
    wait_for_dialog "$find_title" || { fail "no find dialog"; return; }
    xdotool type --delay 80 "Atlantyda"
    expect_text "$find_title" "Nie znaleziono"
    xdotool key Return # nothing to choose: the dialog stays
    xdotool type --delay 80 "x" # dealt with after Enter, so its answer follows Enter's
    expect_text "$find_title" "Nie znaleziono"
    [ "$(windows_named "$find_title")" -eq 1 ] || fail "Enter closed the dialog with nothing found"
    xdotool key Escape
    expect_no_box "$find_title" 0
}

# Escape closes the dialog and leaves the window as it was.
find_closed_by_escape_leaves_the_window() {
    xdotool type --delay 80 "31000"
    xdotool key Return
    expect_selected "31-000"
    xdotool key ctrl+f
    wait_for_dialog "$find_title" || { fail "no find dialog"; return; }
    xdotool type --delay 80 "Zakopane"
    xdotool key Escape
    expect_no_box "$find_title" 0
    wait_for_focus "$title" "$patience" || fail "the focus did not come back to the window"
    expect_selected "31-000"
    expect_text "$title" "Kraków"
}

# A partly typed code keeps its rule: it refuses to be left, says so, and
# neither command opens anything.
commands_wait_for_a_whole_code() {
    xdotool type --delay 80 "12"
    xdotool key ctrl+f
    close_box "$title" 2
    expect_no_box "$find_title" 0
    xdotool key ctrl+o
    close_box "$title" 2
    expect_no_box "$award_title" 0
    expect_selected "_"
}

# Ctrl+O, a log added in the dialog: the browser is asked to open its
# page, which exists and holds the region the log worked.
award_from_a_log_opens_its_page() {
    printf '<EOH>\n<CALL:6>SQ9KLM <DXCC:3>269 <QTH:8>Zakopane <EOR>\n' >"$work/dziennik.adi"
    award_dialog_with "$work/dziennik.adi" || return
    xdotool key alt+z
    local page
    page="$(opened_page)" || { fail "the browser was not asked to open a page"; return; }
    [ -f "$page" ] || { fail "the page $page does not exist"; return; }
    grep -qF "tatrzański (małopolskie) · ZORT KZ, POLSKA M · zrobiony: SQ9KLM" "$page" ||
        fail "the page does not hold the worked region"
    expect_no_box "$award_title" 0
}

# Two logs, LoTW ticked, the applicant's call, a folder of the user's: the
# page counts the LoTW confirmation, names no option, and lies in that
# folder; the choices are there when the dialog opens again.
award_of_two_logs_with_lotw() {
    printf '<EOH>\n<CALL:6>SQ9KLM <DXCC:3>269 <QTH:8>Zakopane <LOTW_QSL_RCVD:1>Y <EOR>\n' \
        >"$work/pierwszy.adi"
    printf '<EOH>\n<CALL:6>SP6ABC <DXCC:3>269 <QTH:7>Wrocław <EOR>\n' >"$work/drugi.adi"
    mkdir -p "$work/strony"
    award_dialog_with "$work/pierwszy.adi" "$work/drugi.adi" || return
    xdotool key alt+l
    xdotool key alt+k
    xdotool type --delay 40 "SP9ZZZ"
    xdotool key alt+f ctrl+a
    xdotool type --delay 20 "$(dialog_path "$work/strony")"
    xdotool key alt+z
    local page
    page="$(opened_page)" || { fail "the browser was not asked to open a page"; return; }
    case "$page" in
    */strony/dyplom-pierwszy.html | *\\strony\\dyplom-pierwszy.html) ;;
    *) fail "the page is $page, not in the chosen folder" ;;
    esac
    [ -f "$work/strony/dyplom-pierwszy.html" ] || { fail "no page in the chosen folder"; return; }
    grep -qF "tatrzański (małopolskie) · ZORT KZ, POLSKA M · potwierdzony: SQ9KLM" \
        "$work/strony/dyplom-pierwszy.html" || fail "the LoTW confirmation did not count"
    grep -qF -- "--lotw" "$work/strony/dyplom-pierwszy.html" && fail "the page names an option"
    grep -qF "Dzienniki: <b>2 dzienniki</b>" "$work/strony/dyplom-pierwszy.html" ||
        fail "the page is not of both logs"
    ls "$work/strony"/zgloszenie-*.html >/dev/null 2>&1 || fail "no application list beside it"
    grep -qF "SP9ZZZ" "$work/strony"/zgloszenie-*.html || fail "the application names no applicant"
    expect_no_box "$award_title" 0
    # Remembered: the dialog opens again with the call, LoTW and the folder.
    wait_for_focus "$title" "$patience"
    xdotool key ctrl+o
    wait_for_dialog "$award_title" || { fail "no award dialog the second time"; return; }
    printf "nothing" | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1
    xdotool key alt+k ctrl+a ctrl+c
    eventually "$patience" clipboard_is "SP9ZZZ" || fail "the call was not remembered: '$(clipboard)'"
    xdotool key Escape
    expect_no_box "$award_title" 0
}

# A damaged log says why in a box, and no page is opened.
award_of_a_damaged_log_says_why() {
    printf '<EOH><CALL:60>SP5ABC<EOR>' >"$work/zly.adi"
    award_dialog_with "$work/zly.adi" || return
    xdotool key alt+z
    close_box "Dyplom z dziennika"
    [ -e "$work/opened.txt" ] && fail "a page was opened"
    expect_selected "__-___"
}

# A right click on the window's face offers both commands.
right_click_offers_the_commands() {
    open_menu xdotool mousemove --window "$main_window" 300 20 click 3
    xdotool key Down Return # the first entry
    wait_for_dialog "$find_title" || fail "the menu's first entry opened no find dialog"
    xdotool key Escape
    expect_no_box "$find_title" 0
}

# Every case, with its name.
window_cases=(
    "the window has its icon:window_has_its_icon"
    "start-up selects the field:startup_selects_the_field"
    "a found code is selected after the search:found_code_selects_the_code"
    "not found: the box, then the code selected:not_found_box_then_the_code_selected"
    "partial code not found: the box, then the refusal:partial_code_not_found_then_refusal"
    "Info: the box, then the code selected:info_box_then_the_code_selected"
    "library error: the dialog, then the code selected:library_error_then_the_code_selected"
    "Escape brings back the code:escape_restores_the_code"
    "exit test by Tab and by a click on a button:exit_test_by_tab_and_by_click"
    "a click in the field puts the caret there:click_puts_the_caret_at_the_click"
    "a paste, then typing: every digit kept:paste_then_type_keeps_every_digit"
    "Polish letters in the box captions:polish_letters_in_the_box_captions"
    "no library: the box, then status 3:missing_library_ends_the_program"
    "find a town: its region shown:find_a_town_shows_its_region"
    "find an unknown town: Nie znaleziono:find_an_unknown_town_says_so"
    "find closed by Escape: the window unchanged:find_closed_by_escape_leaves_the_window"
    "a partly typed code: no command opens:commands_wait_for_a_whole_code"
    "the diploma from a log: its page opened:award_from_a_log_opens_its_page"
    "the diploma from two logs with LoTW, remembered:award_of_two_logs_with_lotw"
    "the diploma from a damaged log: the box:award_of_a_damaged_log_says_why"
    "a right click offers the commands:right_click_offers_the_commands"
)
