" For each directory in g:dirs, opens its cfg.txt as orvane config text, lets
" ALE (packadd ale) lint the file on disk with the shipped linter, and writes
" ale.out there: one LINE:COLUMN:TYPE a line (TYPE e, w or n) from the
" location list ALE fills.
"   vim -es -N -u NONE -i NONE --cmd "let g:plugin='P' | let g:dirs=[...]" -S ale_checker.vim
let g:ale_set_signs = 0
let g:ale_echo_cursor = 0
let g:ale_set_highlights = 0
" The location list at once, not from a timer after the lint.
let g:ale_set_lists_synchronously = 1
execute 'set runtimepath^=' . fnameescape(g:plugin)
packadd ale
filetype plugin on
let s:types = {'E': 'e', 'W': 'w', 'I': 'n'}
let s:linted = 0
autocmd User ALELintPost let s:linted = 1

for s:dir in g:dirs
  execute 'edit! ' . fnameescape(s:dir . '/cfg.txt')
  set filetype=orvane
  let s:linted = 0
  call ale#Queue(0, 'lint_file')
  let s:n = 0
  while !s:linted && s:n < 500
    sleep 20m
    let s:n += 1
  endwhile
  call writefile(map(getloclist(0), 'v:val.lnum . ":" . v:val.col . ":" . s:types[v:val.type]'), s:dir . '/ale.out')
  bwipeout!
endfor
qall!
