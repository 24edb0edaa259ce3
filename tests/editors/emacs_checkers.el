;;; emacs_checkers.el --- the places table through Flymake or Flycheck  -*- lexical-binding: t -*-
;; For each directory named in ORVANE_DIRS (one a line), opens its cfg.txt in
;; orvane-mode, checks it with the way in ORVANE_WAY (flymake or flycheck) and
;; writes WAY.out there: one "LINE:COLUMN:TYPE" a line (the column in bytes of
;; the line, TYPE e, w or n), each where the buffer shows the diagnostic.
;;   emacs --batch -l emacs_checkers.el

(add-to-list 'load-path (getenv "ORVANE_ELISP"))
(require 'orvane)
(defvar orvane-way (intern (getenv "ORVANE_WAY")))
(when (eq orvane-way 'flycheck) (require 'flycheck-orvane))

(defun orvane-test-place (position type)
  (format "%d:%d:%s" (line-number-at-pos position)
          (1+ (- (position-bytes position)
                 (position-bytes (save-excursion (goto-char position) (line-beginning-position)))))
          type))

(defun orvane-test-flymake ()
  (let ((done nil) (found nil))
    (orvane-flymake (lambda (diagnostics &rest _) (setq done t found diagnostics)))
    (let ((n 0))
      (while (and (not done) (< n 400)) (accept-process-output nil 0.05) (setq n (1+ n))))
    (mapcar (lambda (d)
              (orvane-test-place (flymake-diagnostic-beg d)
                                 (pcase (flymake-diagnostic-type d) (:error "e") (:warning "w") (_ "n"))))
            found)))

(defun orvane-test-flycheck ()
  (flycheck-mode 1)
  (flycheck-buffer)
  (let ((n 0))
    (while (and (flycheck-running-p) (< n 400)) (accept-process-output nil 0.05) (setq n (1+ n))))
  (mapcar (lambda (e)
;; Where the error list puts it; at the very end of the buffer the
            ;; highlight can only take the last character.
            (orvane-test-place (flycheck-line-column-to-position (flycheck-error-line e) (flycheck-error-column e))
                               (pcase (flycheck-error-level e) ('error "e") ('warning "w") (_ "n"))))
          flycheck-current-errors))

(dolist (dir (split-string (getenv "ORVANE_DIRS") "\n" t))
  (let ((buffer (find-file-noselect (expand-file-name "cfg.txt" dir) t)))
    (with-current-buffer buffer
      (orvane-mode)
      (let ((places (if (eq orvane-way 'flymake) (orvane-test-flymake) (orvane-test-flycheck))))
        (with-temp-file (expand-file-name (format "%s.out" orvane-way) dir)
          (dolist (p places) (insert p "\n")))))
    (kill-buffer buffer)))
