" Config text for orvane, told by what it holds: the first byte that is not
" blank and not in a '#' comment is '{', then blanks and a digit. Only a
" buffer that has no filetype yet, or is taken for plain text (vim's own rule
" for *.txt), becomes orvane, so a C table of hex words in a .h or .inc file
" stays C. This runs after vim's own rules.
function! s:OrvaneDetect() abort
  if &filetype !=# '' && &filetype !=# 'text'
    return
  endif
  for l:line in getline(1, min([line('$'), 200]))
    let l:line = substitute(l:line, '#.*', '', '')
    if l:line =~# '^\s*$'
      continue
    endif
    if l:line =~# '^\s*{\s*\d'
      set filetype=orvane
    endif
    return
  endfor
endfunction

autocmd BufNewFile,BufRead * call s:OrvaneDetect()
