" ALE linter for orvane config text. It checks the file on disk, not a copy of
" the buffer, so a byte order mark or UTF-16 is judged as CI judges it: it
" runs when the file is opened and saved. Each explanation
" FILE:LINE:COLUMN: error:, warning: or note: becomes an item (the column
" counts bytes, as vim's do); NAME: error: without a place goes on line 1.

call ale#Set('orvane_executable', 'orvane')
call ale#Set('orvane_options', '')

function! ale_linters#orvane#orvane#GetCommand(buffer) abort
  return '%e -check -explain' . ale#Pad(ale#Var(a:buffer, 'orvane_options')) . ' -if %s'
endfunction

let s:types = {'error': 'E', 'warning': 'W', 'note': 'I'}

function! ale_linters#orvane#orvane#Handle(buffer, lines) abort
  let l:placed = '\v^(\S.{-}):(\d+):(\d+): (error|warning|note): (.*)$'
  let l:whole = '\v^(\S.{-}): (error|warning): (.*)$'
  let l:output = []
  for l:line in a:lines
    let l:match = matchlist(l:line, l:placed)
    if !empty(l:match)
      call add(l:output, {'lnum': l:match[2] + 0, 'col': l:match[3] + 0,
            \ 'type': s:types[l:match[4]], 'text': l:match[5]})
      continue
    endif
    let l:match = matchlist(l:line, l:whole)
    if !empty(l:match)
      call add(l:output, {'lnum': 1, 'type': s:types[l:match[2]], 'text': l:match[1] . ': ' . l:match[3]})
    endif
  endfor
  return l:output
endfunction

call ale#linter#Define('orvane', {
\   'name': 'orvane',
\   'executable': {buffer -> ale#Var(buffer, 'orvane_executable')},
\   'command': function('ale_linters#orvane#orvane#GetCommand'),
\   'lint_file': 1,
\   'output_stream': 'stderr',
\   'callback': 'ale_linters#orvane#orvane#Handle',
\})
