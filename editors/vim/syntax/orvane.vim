" Vim syntax file for orvane config text: entries {field0,[field1]}, the
" values in them (decimal, or 0x and hex digits), '#' comments, and the ','
" or the final ';' after each entry.

if exists('b:current_syntax')
  finish
endif

syntax match orvaneComment '#.*$' contains=@Spell
syntax match orvaneValue '\<\%(0[xX]\x*\|\d\+\)\>' contained
syntax match orvaneField1 '\[[^\]#]*\]' contained contains=orvaneValue
syntax region orvaneEntry matchgroup=orvaneBrace start='{' end='}' contains=orvaneValue,orvaneField1,orvaneComment
syntax match orvaneSeparator ','
syntax match orvaneEnd ';'

highlight default link orvaneComment Comment
highlight default link orvaneValue Number
highlight default link orvaneField1 Special
highlight default link orvaneBrace Delimiter
highlight default link orvaneSeparator Delimiter
highlight default link orvaneEnd Statement

let b:current_syntax = 'orvane'
