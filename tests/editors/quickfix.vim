" Reads explanations into vim's quickfix list as people meet them, and writes
" the first valid entry of each way: "default FILE:LINE:COLUMN:TYPE" after
" :cgetfile with vim's own 'errorformat', then "plugin ..." after :make under
" :compiler orvane. Run in the text's directory:
"   vim -es -N -u NONE -i NONE --cmd "let g:errors='E' | let g:plugin='P' | let g:result='R'" -S quickfix.vim
let s:lines = []

function! s:first(way) abort
  let l:valid = filter(getqflist(), 'v:val.valid')
  if empty(l:valid)
    call add(s:lines, a:way . ' none')
    return
  endif
  let l:entry = l:valid[0]
  call add(s:lines, printf('%s %s:%d:%d:%s', a:way, bufname(l:entry.bufnr), l:entry.lnum, l:entry.col, l:entry.type))
endfunction

execute 'cgetfile ' . fnameescape(g:errors)
call s:first('default')

" The plugin's settings are the buffer's own, as :compiler sets them.
execute 'set runtimepath^=' . fnameescape(g:plugin)
edit cfg.txt
compiler orvane
silent make!
call s:first('plugin')

call writefile(s:lines, g:result)
qall!
