" Vim compiler file for orvane config text.
" :compiler orvane, then :make checks the current file. With -check the run
" writes no file (neither tmp.1st nor an image), so :make leaves the directory
" as it was; -explain puts the explanations that the quickfix list reads on
" standard error. Arguments given to :make (-chd, -off) go after the file.
" Each explanation is FILE:LINE:COLUMN: error:, warning: or note:, where the
" column counts bytes; the source line and caret under it, and the console
" lines, are left out of the list.

if exists('current_compiler')
  finish
endif
let current_compiler = 'orvane'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

CompilerSet makeprg=orvane\ -check\ -explain\ -if\ %:S
CompilerSet errorformat=
      \%f:%l:%c:\ %trror:\ %m,
      \%f:%l:%c:\ %tarning:\ %m,
      \%f:%l:%c:\ %tote:\ %m,
      \%f:\ %trror:\ %m,
      \%f:\ %tarning:\ %m,
      \%trror:\ %m,
      \%tarning:\ %m,
      \%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
