# bash completion for orvane: the option words with -explain, -explain=sarif and -check, file names after
# the options that take a file (-if, -ib, -ob, -of, -ih, -is, -oh, -os, -diff), and the two known header IDs after -chd.
# Installed as share/bash-completion/completions/orvane, which bash-completion
# loads on first use; it needs nothing from bash-completion itself, so sourcing
# it in a plain bash works too.

_orvane() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $prev in
        -if | -ib | -ob | -of | -ih | -is | -oh | -os | -diff)
            # Outside a completion (a test calling the function) compopt refuses.
            compopt -o filenames 2>/dev/null || true
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
        -chd)
            mapfile -t COMPREPLY < <(compgen -W '0xA5A5A5A5 0x0000AA55' -- "$cur")
            return 0
            ;;
        -off | -fdb | -base | -rlen)
            # A number: nothing sensible to offer.
            return 0
            ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W '-if -ib -ob -of -chd -off -fdb -ih -is -oh -os -base -rlen -diff -explain -explain=sarif -check' -- "$cur")
    return 0
}
complete -F _orvane orvane
